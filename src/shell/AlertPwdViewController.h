#pragma once

#include "shell/AccountFormScreen.h"

// The password change of a logged-in pupil: the old password is checked on the device against the stored one,
// the new one is typed twice and sent (request 93); success turns automatic login off and ends on the login
// screen.
class AlertPwdViewController : public AccountFormScreen {
public:
    enum Tag { kBackTag = 1, kSubmitTag = 2 };
    static constexpr int kSuccessAlertTag = 93;

    AlertPwdViewController();

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void alertDidDismiss(ui::AlertView& alert, int index) override;

protected:
    void act(int tag) override;
    void btnEnabled() override;

private:
    void submit();
    void back();
};
