#pragma once

#include "schoolserver/AccountStore.h"
#include "schoolserver/ImRegistrar.h"
#include "schoolserver/SchoolServer.h"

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
///   sendSmsVerifyCode       no SMS leaves the machine: the reply carries the fixed demo code `kDemoCode`; the
///                           server remembers for `kCodeLifetime` that it sent it to the number
///   resetPassword           sets the password ("success"), only when a code was sent to the account's bound
///                           parent phone in the last `kCodeLifetime` (a code serves one reset); "fail" otherwise
///   modifyPassword, bindParentsPhone  change the account ("success" or "fail")
/// The accounts are kept by `AccountStore`; a change that cannot be written answers 500 and changes nothing.
/// The log tells each action and its outcome, never a password, a code or a number.
class AccountSite {
public:
    static constexpr const char* kDemoCode = "246810";
    static constexpr std::chrono::minutes kCodeLifetime{10};
    using Log = std::function<void(const std::string& line)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// Registers the actions above with `server`; they share one state that lives as long as the handlers.
    static void install(SchoolServer& server, const std::filesystem::path& folder, Log log,
                        std::shared_ptr<const ImRegistrar> im = nullptr);

    AccountSite(std::filesystem::path folder, Log log, std::shared_ptr<const ImRegistrar> im = nullptr);

    SchoolServer::Reply answer(const SchoolServer::Request& request);
    /// Replaces the clock the codes' lifetime is measured by (tests).
    void setClock(Clock clock);

private:
    using Handler = SchoolServer::Reply (AccountSite::*)(const SchoolServer::Request&);
    static const std::map<std::string, Handler>& handlers();

    nlohmann::json load() const;
    /// The answer to a change: `success`, or 500 when the accounts could not be written.
    SchoolServer::Reply saved(const nlohmann::json& accounts, SchoolServer::Reply success) const;
    /// Whether a code was sent to `account`'s parent phone within its lifetime; the code is used up.
    bool takeCode(const nlohmann::json& account);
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
    Clock clock_ = std::chrono::steady_clock::now;
    std::map<std::string, std::chrono::steady_clock::time_point> codesSent_;  // by phone number
    std::shared_ptr<const ImRegistrar> im_;
    std::mutex mutex_;
};

}  // namespace schoolserver
