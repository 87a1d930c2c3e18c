#pragma once

#include "shell/AccountFormScreen.h"
#include "shell/SmsCountdown.h"

#include <string>

// Binds a parent's mobile number to the account, proven by an SMS code (requests 91 and 94), then opens the
// password change. The code typed is compared on the device when the server's reply carried it; either way it
// goes with the binding, with the account's password, for the server to check. Opened from the settings, or from a practice screen with the origin marker "ex", whose back
// returns to the main container.
class BindMobileViewController : public AccountFormScreen {
public:
    enum Tag { kBackTag = 1, kVerifyTag = 2, kCommitTag = 3 };
    static constexpr int kSuccessAlertTag = 94;

    BindMobileViewController();
    ~BindMobileViewController() override;

    // The origin marker: "ex" when a practice screen opened it; cleared whenever the screen disappears.
    const std::string& comeFrom() const { return comeFrom_; }
    void setComeFrom(std::string comeFrom) { comeFrom_ = std::move(comeFrom); }
    // The code of the reply, empty when the server keeps it.
    const std::string& verifyCode() const { return verifyCode_; }
    bool hasCodeSent() const { return codeSent_; }
    const std::string& mobileNumber() const { return mobileNumber_; }
    bool isCountingDown() const { return countdown_.isRunning(); }

    // One integer, however large, with only blanks around it (an optional sign, then digits).
    static bool isPureInt(const std::string& text);

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void act(int tag) override;
    void btnEnabled() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void askForCode();
    void bind();
    void back();
    void codeArrived(const RequestObject& result);
    void bound(const RequestObject& result);

    std::string comeFrom_;
    std::string verifyCode_;
    std::string codeToken_; // the reply's token of the code's request, carried by the binding
    bool codeSent_ = false;
    std::string mobileNumber_;
    static std::int64_t timeChange_;
    SmsCountdown countdown_{timeChange_, false};
};
