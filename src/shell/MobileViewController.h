#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// First step of a password reset: the bound parent phone asks for an SMS code, which is checked on the device.
// The login screen sets the account, its school and the bound number before pushing it.
class MobileViewController : public ui::ViewController {
public:
    MobileViewController();

    const std::string& userName() const { return userName_; }
    void setUserName(std::string userName) { userName_ = std::move(userName); }
    const std::string& domainId() const { return domainId_; }
    void setDomainId(std::string domainId) { domainId_ = std::move(domainId); }
    // The base address of the school server the account belongs to; the reset's requests go there.
    const std::string& schoolUrl() const { return schoolUrl_; }
    void setSchoolUrl(std::string schoolUrl) { schoolUrl_ = std::move(schoolUrl); }
    // The parent phone bound to the account.
    const std::string& mobileString() const { return mobileString_; }
    void setMobileString(std::string mobileString) { mobileString_ = std::move(mobileString); }

private:
    std::string userName_;
    std::string domainId_;
    std::string schoolUrl_;
    std::string mobileString_;
};
