#pragma once

#include "shell/AccountFormScreen.h"

#include <cstdint>
#include <functional>
#include <string>

// Second step of a password reset: the new password typed twice goes to the account's school (request 92) with
// the code typed in the first step; success turns automatic login off, leaves the pupil's name for the login
// screen and ends there. A code the school voided is told in an alert that leads back to the first step, through
// the handler the first step sets.
class ChangePasswordViewController : public AccountFormScreen {
public:
    enum Tag { kBackTag = 1, kSubmitTag = 2, kShowPasswordTag = 3 };
    static constexpr int kSuccessAlertTag = 92;
    static constexpr int kDeadCodeAlertTag = 93;
    // The reset's errorCode when the school voided the code after too many wrong tries.
    static constexpr const char* kDeadCodeError = "5";

    ChangePasswordViewController();

    void setAccount(std::string userName, std::string domainId, std::string schoolUrl, std::string mobileString);
    // Called with the seconds before a new code may be asked, once the alert telling of a voided code is closed.
    using DeadCodeHandler = std::function<void(std::int64_t)>;
    void setDeadCodeHandler(DeadCodeHandler handler) { deadCodeHandler_ = std::move(handler); }
    // The verification code the pupil typed and the token of the request it came for, sent with the new password.
    void setVerifyCode(std::string code, std::string codeToken)
    {
        verifyCode_ = std::move(code);
        codeToken_ = std::move(codeToken);
    }
    const std::string& userName() const { return userName_; }
    const std::string& domainId() const { return domainId_; }
    const std::string& mobileString() const { return mobileString_; }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void alertDidDismiss(ui::AlertView& alert, int index) override;

protected:
    void act(int tag) override;
    void btnEnabled() override;
    void viewDidLoad() override;

private:
    void toggleShowPassword();
    void submit();

    std::string userName_;
    std::string domainId_;
    std::string schoolUrl_;
    std::string mobileString_;
    std::string verifyCode_;
    std::string codeToken_;
    std::int64_t newCodeWait_ = 0; // the seconds before a new code, named with a dead code
    DeadCodeHandler deadCodeHandler_;
};
