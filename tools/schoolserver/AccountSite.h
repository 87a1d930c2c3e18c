#pragma once

#include "schoolserver/AccountStore.h"
#include "schoolserver/ImRegistrar.h"
#include "schoolserver/SchoolServer.h"
#include "schoolserver/SmsCodes.h"
#include "schoolserver/SmsSender.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace schoolserver {

/// The account actions of the local school server, kept in the data folder's accounts.json (the file the
/// login action reads, so a registered or changed account logs in at once):
///   getFeedbackOfPatriarch  a feedback, kept under received/feedback (result 1)
///   quickRegister           a new account in the domain (result 1 and its "studentId"; 0 when the name is taken);
///                           with an IM registrar, also the pupil's IM account "<domainId>_<studentId>" with a
///                           fresh password kept as the account's "imPassword" (result -1 when it cannot be made)
///   getParentsPhoneByAlias  the parent phone of an account ("success"; "fail" with errorCode 2 for no such
///                           account, 3 for no phone bound)
///   sendSmsVerifyCode       with an SMS sender (`SmsSender`, configured in the data folder): a random code sent
///                           to the number by text message, never in the reply ({"status": "success"}); without
///                           one no SMS leaves the machine and the reply carries the fixed demo code `kDemoCode`
///                           for the device to compare, as the protocol does. Codes are kept by `SmsCodes` (ten
///                           minutes, one use, five wrong tries, one new code a minute per number).
///   resetPassword           [domain, user, new password, code]: sets the password ("success") when the code typed
///                           is the one sent to the account's bound parent phone; "fail" otherwise. Without a
///                           sender a request without the code is taken when a code was sent to that phone
///                           within its lifetime (using it up).
///   bindParentsPhone        [user id, number, code, password]: binds the number when the password is the
///                           account's and the code is the one sent to that number (the same rule without a
///                           sender); errorCode 2 no such account, 4 wrong password, 1 wrong number or code
///   modifyPassword          changes the password when the old one matches ("success" or "fail")
/// The accounts are kept by `AccountStore`; a change that cannot be written answers 500 and changes nothing.
/// The log tells each action and its outcome, never a password, a code or a number.
class AccountSite {
public:
    static constexpr const char* kDemoCode = "246810";
    using Log = std::function<void(const std::string& line)>;
    using Clock = SmsCodes::Clock;

    /// Registers the actions above with `server`; they share one state that lives as long as the handlers.
    static void install(SchoolServer& server, const std::filesystem::path& folder, Log log,
                        std::shared_ptr<const ImRegistrar> im = nullptr, std::shared_ptr<const SmsSender> sms = nullptr);

    AccountSite(std::filesystem::path folder, Log log, std::shared_ptr<const ImRegistrar> im = nullptr,
                std::shared_ptr<const SmsSender> sms = nullptr);

    SchoolServer::Reply answer(const SchoolServer::Request& request);
    /// Replaces the clock the codes' lifetime is measured by (tests).
    void setClock(Clock clock);

private:
    using Handler = SchoolServer::Reply (AccountSite::*)(const SchoolServer::Request&);
    static const std::map<std::string, Handler>& handlers();

    nlohmann::json load() const;
    /// The answer to a change: `success`, or 500 when the accounts could not be written.
    SchoolServer::Reply saved(const nlohmann::json& accounts, SchoolServer::Reply success) const;
    /// Whether `code` (typed by the pupil; empty when the device compared it) proves that `phone` got a code.
    bool proves(const std::string& phone, const std::string& code);
    SchoolServer::Reply feedback(const SchoolServer::Request& request);
    SchoolServer::Reply quickRegister(const SchoolServer::Request& request);
    SchoolServer::Reply parentsPhone(const SchoolServer::Request& request);
    SchoolServer::Reply smsCode(const SchoolServer::Request& request);
    SchoolServer::Reply resetPassword(const SchoolServer::Request& request);
    SchoolServer::Reply modifyPassword(const SchoolServer::Request& request);
    SchoolServer::Reply bindParentsPhone(const SchoolServer::Request& request);

    std::filesystem::path folder_;
    AccountStore store_;
    Log log_;
    SmsCodes codes_;
    std::shared_ptr<const ImRegistrar> im_;
    std::shared_ptr<const SmsSender> sms_;
    std::mutex mutex_;
};

}  // namespace schoolserver
