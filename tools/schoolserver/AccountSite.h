#pragma once

#include "schoolserver/AccountStore.h"
#include "schoolserver/Budget.h"
#include "schoolserver/ImRegistrar.h"
#include "schoolserver/PasswordBrake.h"
#include "schoolserver/SchoolServer.h"
#include "schoolserver/SmsBrake.h"
#include "schoolserver/SmsCodes.h"
#include "schoolserver/SmsSender.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace schoolserver {

/// The account actions of the local school server, kept in the data folder's accounts.json (the file the
/// login action reads, so a registered or changed account logs in at once):
///   getFeedbackOfPatriarch  a feedback, kept under received/feedback (result 1)
///   quickRegister           a new account in the domain (result 1 and its "studentId"; 0 when the name is taken);
///                           with an IM registrar, also the pupil's IM account "<domainId>_<studentId>" with a
///                           fresh password kept as the account's "imPassword" (result -1 when it cannot be made).
///                           Braked like the texts: `kRegistrationBurst` per client address at once, then one
///                           every `kRegistrationGap`, and all clients together within their own budget (result -1
///                           with "retryAfter")
///   getParentsPhoneByAlias  the parent phone of an account ("success"; "fail" with errorCode 2 for no such
///                           account, 3 for no phone bound)
///   sendSmsVerifyCode       [number, domain, user]: a code for the account's reset (to the parent phone bound to
///                           it) or for binding the number to it (errorCode 2 for no such account; a request of
///                           the number alone asks for the account it is bound to). With an SMS sender (`SmsSender`,
///                           configured in the data folder) a random code is texted to the number, never put in the
///                           reply; without one no SMS leaves the machine and the reply carries the fixed demo code
///                           `kDemoCode` for the device to compare, as the protocol does. The reply's "token" binds
///                           the code to this request (`SmsCodes`: ten minutes, one use, five wrong tries); the
///                           texts are bounded per number, per account and overall by `SmsBrake` ("fail" with
///                           errorCode 1, "retryAfter" and the seconds in the message).
///   resetPassword           [domain, user, new password, code, token]: sets the password ("success") when the code
///                           typed is the one sent to the account's bound parent phone for the request the token
///                           names, and ends the account's count of failed passwords; "fail" otherwise: errorCode
///                           `kDeadCode` once the code took its last wrong try (with "retryAfter" while no new code
///                           may be asked), 1 for any other refusal. Without a sender a request without the code is
///                           taken when a code was sent to that phone for that token within its lifetime.
///   bindParentsPhone        [user id, number, code, password, token]: binds the number when the password is the
///                           account's and the code is the one sent to that number for that token (the same rule
///                           without a sender); errorCode 2 no such account, 1 a wrong password or a wrong code alike
///   modifyPassword          changes the password when the old one matches ("success" or "fail")
/// Every password checked here goes through the brake the login uses (`PasswordBrake`): while it holds an
/// account, its requests are answered "fail" with errorCode `kWait`, "retryAfter" and the seconds in the message.
/// The accounts are kept by `AccountStore`; a change that cannot be written answers 500 and changes nothing.
/// The log tells each action and its outcome, never a password, a code or a number.
class AccountSite {
public:
    static constexpr const char* kDemoCode = "246810";
    /// The errorCode of a reset whose code is dead, and of a request the password brake holds.
    static constexpr int kDeadCode = 5;
    static constexpr int kWait = 6;
    /// The registrations a client (an address) may make at once, then one every gap; and all clients together.
    static constexpr int kRegistrationBurst = 10;
    static constexpr std::chrono::seconds kRegistrationGap{6};
    static constexpr int kOverallRegistrationBurst = 30;
    static constexpr std::chrono::seconds kOverallRegistrationGap{2};
    using Log = std::function<void(const std::string& line)>;
    using Clock = SmsCodes::Clock;

    /// Registers the actions above with `server`; they share one state that lives as long as the handlers (the
    /// site returned). `brake` is the login's, when the login is answered elsewhere.
    static std::shared_ptr<AccountSite> install(SchoolServer& server, const std::filesystem::path& folder, Log log,
                                                std::shared_ptr<const ImRegistrar> im = nullptr,
                                                std::shared_ptr<const SmsSender> sms = nullptr,
                                                std::shared_ptr<PasswordBrake> brake = nullptr);

    AccountSite(std::filesystem::path folder, Log log, std::shared_ptr<const ImRegistrar> im = nullptr,
                std::shared_ptr<const SmsSender> sms = nullptr, std::shared_ptr<PasswordBrake> brake = nullptr);

    SchoolServer::Reply answer(const SchoolServer::Request& request);
    /// Replaces the clock the codes' lifetime and the brakes are measured by (tests).
    void setClock(Clock clock);

private:
    using Handler = SchoolServer::Reply (AccountSite::*)(const SchoolServer::Request&);
    static const std::map<std::string, Handler>& handlers();

    nlohmann::json load() const;
    /// The answer to a change: `success`, or 500 when the accounts could not be written.
    SchoolServer::Reply saved(const nlohmann::json& accounts, SchoolServer::Reply success) const;
    /// Whether `code` (typed by the pupil; empty when the device compared it) proves that `phone` got a code.
    SmsCodes::Verdict proves(const std::string& phone, const std::string& code, const std::string& token);
    /// Checks `password` against `account` (null when the request `named` none) through the brake: the refusal
    /// to answer, or nothing when it matched.
    std::optional<SchoolServer::Reply> passwordRefusal(const nlohmann::json* account, const nlohmann::json& named,
                                                       const std::string& password, const std::string& wrongMessage,
                                                       int wrongCode);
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
    SmsBrake texts_;
    Clock clock_ = std::chrono::steady_clock::now;
    Budget registrationsByAddress_{kRegistrationBurst, kRegistrationGap, SmsBrake::kMaxKeys};
    Budget registrations_{kOverallRegistrationBurst, kOverallRegistrationGap};
    std::shared_ptr<PasswordBrake> brake_;
    std::shared_ptr<const ImRegistrar> im_;
    std::shared_ptr<const SmsSender> sms_;
    std::mutex mutex_;
};

}  // namespace schoolserver
