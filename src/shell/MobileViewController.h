#pragma once

#include "shell/AccountFormScreen.h"
#include "shell/SmsCountdown.h"

#include <optional>
#include <string>

struct RequestSchool;

// First step of a password reset: the bound parent phone asks for an SMS code (request 91). When the server's
// reply carries the code, the code typed is compared on the device with it; a server that sends the code by SMS
// itself keeps it, and the code typed goes on with the reset for the server to check. The login screen sets the
// account, its school (domain and base address, where the reset's requests go) and the bound number before
// pushing it.
class MobileViewController : public AccountFormScreen {
public:
    enum Tag { kBackTag = 1, kVerifyTag = 2, kCommitTag = 3 };

    MobileViewController();
    ~MobileViewController() override;

    const std::string& userName() const { return userName_; }
    void setUserName(std::string userName) { userName_ = std::move(userName); }
    const std::string& domainId() const { return domainId_; }
    void setDomainId(std::string domainId) { domainId_ = std::move(domainId); }
    // The base address of the school server the account belongs to.
    const std::string& schoolUrl() const { return schoolUrl_; }
    void setSchoolUrl(std::string schoolUrl) { schoolUrl_ = std::move(schoolUrl); }
    // The parent phone bound to the account.
    const std::string& mobileString() const { return mobileString_; }
    void setMobileString(std::string mobileString) { mobileString_ = std::move(mobileString); }
    // The code of the reply, empty when the server keeps it.
    const std::string& verifyCode() const { return verifyCode_; }
    // Whether a code was sent since the screen appeared.
    bool hasCodeSent() const { return codeSent_; }
    bool isCountingDown() const { return countdown_.isRunning(); }
    // The countdown value shared by every reset screen.
    static std::int64_t timeChange() { return timeChange_; }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void act(int tag) override;
    void btnEnabled() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The school voided the code: the pupil may ask for a new one after `seconds`, which the countdown shows.
    void holdAskingFor(std::int64_t seconds);
    // The problem with the typed number, or nothing when it is the bound one.
    std::optional<std::string> phoneProblem();

    std::string userName_;
    std::string domainId_;
    std::string schoolUrl_;
    std::string mobileString_;
    std::string verifyCode_;
    std::string codeToken_; // the reply's token of the code's request, carried by the reset
    bool codeSent_ = false;
    static std::int64_t timeChange_;
    SmsCountdown countdown_{timeChange_, true};
};
