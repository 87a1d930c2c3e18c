/*
 * Answers the school server's account actions by reading, checking and rewriting one JSON store of
 * accounts. `install` registers the action table with the server, and each request then passes
 * through `answer`, which picks the handler and logs the outcome. A handler that changes an
 * account loads a fresh copy of the store, edits it and returns through `saved`; an edit that
 * skips this last step is lost. An account's user id and parent phone sit inside its "reply" text,
 * so they are parsed out and written back as a whole. Proof of a phone spans two requests: one
 * issues a code and token, a later one presents them.
 */
#include "schoolserver/AccountSite.h"

#include "schoolserver/StateFile.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>

namespace schoolserver {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The id given while no stored account has one as high; after that `quickRegister` goes one above
// the highest.
constexpr std::int64_t kFirstUserId = 2001;

// A missing parameter and one that is not a string both read as empty, so handlers test only for
// emptiness. A bare number such as 2001 therefore counts as absent.
std::string parameter(const SchoolServer::Request& request, std::size_t index)
{
    if (request.paras.size() <= index || !request.paras[index].is_string())
        return {};
    return request.paras[index].get<std::string>();
}

// Compact JSON with its double quotes turned into apostrophes: {"result":0} is stored as
// {'result':0}.
std::string singleQuoted(const json& value)
{
    std::string text = value.dump(-1, ' ', false);
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

// The inverse of `singleQuoted`. Parsing runs without exceptions, so unreadable or empty text
// gives a discarded value; callers must test `is_object()` before reading fields from it.
json fromSingleQuoted(std::string text)
{
    std::replace(text.begin(), text.end(), '\'', '"');
    return json::parse(text, nullptr, false);
}

// The error code goes out as a string (3 becomes "3"), and a success carries neither code nor
// message, even if they were passed.
json statusObject(bool success, const std::string& message = {}, int errorCode = 0)
{
    json reply = {{"status", success ? "success" : "fail"}};
    if (!success) {
        reply["errorCode"] = std::to_string(errorCode);
        reply["errorMessage"] = message;
    }
    return reply;
}

// A refusal also travels with HTTP status 200; the client learns the outcome from the body.
SchoolServer::Reply status(bool success, const std::string& message = {}, int errorCode = 0)
{
    return {200, statusObject(success, message, errorCode).dump()};
}

// A refusal that names the wait in its message ("<before>N<after>") and in "retryAfter".
SchoolServer::Reply waitStatus(const std::string& before, std::chrono::seconds wait, const std::string& after,
                               int errorCode)
{
    json reply = statusObject(false, before + std::to_string(wait.count()) + after, errorCode);
    // Unlike "errorCode", this is a JSON number, the same count of seconds that the message spells
    // out.
    reply["retryAfter"] = wait.count();
    return {200, reply.dump()};
}

// Stored accounts and the bare name objects built by `modifyPassword` get their brake key here
// from the same two fields, so both count against the same entry.
std::string accountKey(const json& account)
{
    return PasswordBrake::key(account.value("domainId", ""), account.value("userName", ""));
}

bool isMobileNumber(const std::string& text)
{
    // The length test comes first, so `text[0]` is not read from an empty string.
    return text.size() == 11 && text[0] == '1' && text.find_first_not_of("0123456789") == std::string::npos;
}

// The parent phone bound to `account`; empty when none is.
std::string boundPhone(const json& account)
{
    const json reply = fromSingleQuoted(account.value("reply", ""));
    const std::string phone = reply.is_object() ? reply.value("parentsTelephone", "") : "";
    // "0" is what `quickRegister` stores for an account without a phone. An unreadable reply also
    // ends up as no phone.
    return phone == "0" ? std::string() : phone;
}

// The first account whose parent phone is `number`, or null.
const json* accountBoundTo(const json& accounts, const std::string& number)
{
    // `number` must not be empty, or the first account without a phone would match; `smsCode`
    // checks its form beforehand. The pointer returned leads into `accounts` and is valid only
    // while that object lives unchanged.
    for (const json& account : accounts["accounts"])
        if (boundPhone(account) == number)
            return &account;
    return nullptr;
}

}  // namespace

std::shared_ptr<AccountSite> AccountSite::install(SchoolServer& server, const fs::path& folder, Log log,
                                                  std::shared_ptr<const ImRegistrar> im,
                                                  std::shared_ptr<const SmsSender> sms,
                                                  std::shared_ptr<PasswordBrake> brake)
{
    auto site = std::make_shared<AccountSite>(folder, std::move(log), std::move(im), std::move(sms), std::move(brake));
    // Each handler captures the shared pointer, which keeps the site alive for as long as the
    // server holds any of them, even if the caller drops the returned one.
    for (const auto& [action, handler] : handlers())
        server.setHandler(action, [site](const SchoolServer::Request& request) { return site->answer(request); });
    return site;
}

// `store_` is built from the member `folder_`, not from the moved parameter, so `folder_` must
// stay declared before it. An empty log becomes a function that does nothing, which lets the
// handlers call `log_` untested; a missing brake is replaced by one of the site's own.
AccountSite::AccountSite(fs::path folder, Log log, std::shared_ptr<const ImRegistrar> im,
                         std::shared_ptr<const SmsSender> sms, std::shared_ptr<PasswordBrake> brake)
    : folder_(std::move(folder)), store_(folder_), log_(log ? std::move(log) : [](const std::string&) {}),
      brake_(brake ? std::move(brake) : std::make_shared<PasswordBrake>()), im_(std::move(im)), sms_(std::move(sms))
{
}

void AccountSite::setClock(Clock clock)
{
    {
        // `quickRegister` reads `clock_` while `answer` holds this mutex, so the replacement takes
        // it too.
        std::lock_guard<std::mutex> lock(mutex_);
        clock_ = clock;
    }
    codes_.setClock(clock);
    texts_.setClock(clock);
    brake_->setClock(std::move(clock));
}

// One table serves both registration and dispatch: an entry added here is installed with the
// server and found by `answer`. It is built once, at the first call.
const std::map<std::string, AccountSite::Handler>& AccountSite::handlers()
{
    static const std::map<std::string, Handler> table = {
        {"getFeedbackOfPatriarch", &AccountSite::feedback}, {"quickRegister", &AccountSite::quickRegister},
        {"getParentsPhoneByAlias", &AccountSite::parentsPhone}, {"sendSmsVerifyCode", &AccountSite::smsCode},
        {"resetPassword", &AccountSite::resetPassword}, {"modifyPassword", &AccountSite::modifyPassword},
        {"bindParentsPhone", &AccountSite::bindParentsPhone}};
    return table;
}

SchoolServer::Reply AccountSite::answer(const SchoolServer::Request& request)
{
    const auto found = handlers().find(request.action);
    SchoolServer::Reply reply;
    if (found == handlers().end()) {
        reply = {404, "unknown action"};
    } else if (found->second == &AccountSite::smsCode) {
        reply = smsCode(request);  // touches no account; a slow sender holds no other action
    } else {
        // Held from load to save, so two changes cannot both start from the same stored accounts
        // and overwrite each other.
        std::lock_guard<std::mutex> lock(mutex_);
        reply = (this->*found->second)(request);
    }
    // The log shows the "status" field where there is one, as in "resetPassword 200 fail".
    // Feedback replies use apostrophes and do not parse as JSON, so they are logged with the HTTP
    // status alone.
    const json answer = json::parse(reply.body, nullptr, false);
    const std::string outcome = answer.is_object() && answer.contains("status") ? " " + answer.value("status", "") : "";
    log_(request.action + " " + std::to_string(reply.status) + outcome);
    return reply;
}

json AccountSite::load() const
{
    json accounts = store_.load().value_or(json{{"accounts", json::array()}, {"refused", "{'result':0}"}});
    // Callers index and iterate "accounts" without checking, so it is made an array here whatever
    // the store held.
    if (!accounts.contains("accounts") || !accounts["accounts"].is_array())
        accounts["accounts"] = json::array();
    return accounts;
}

SchoolServer::Reply AccountSite::saved(const json& accounts, SchoolServer::Reply success) const
{
    // The caller builds the success reply beforehand, but it is handed out only once the write has
    // succeeded.
    if (store_.save(accounts))
        return success;
    log_("the accounts could not be written");
    return {500, "the accounts could not be written"};
}

// A typed code is checked against its phone and token. An empty one can pass only without an SMS
// sender, when the device did the comparing; with a sender the test stops at `!sms_` and
// `takeRecent` is not called.
SmsCodes::Verdict AccountSite::proves(const std::string& phone, const std::string& code, const std::string& token)
{
    if (!code.empty())
        return codes_.check(phone, code, token);
    return !sms_ && codes_.takeRecent(phone, token) ? SmsCodes::Verdict::Accepted : SmsCodes::Verdict::NoCode;
}

std::optional<SchoolServer::Reply> AccountSite::passwordRefusal(const json* account, const json& named,
                                                                const std::string& password,
                                                                const std::string& wrongMessage, int wrongCode)
{
    // A name without an account still gets a key, so guesses at unknown names are counted too and
    // answered with the same message as a wrong password.
    const std::string key = accountKey(account ? *account : named);
    // The brake is asked before the password is compared, so while it holds an account even the
    // right password is refused.
    if (const std::chrono::seconds wait = brake_->admit(key, account != nullptr); wait.count() > 0)
        return waitStatus("密码错误次数过多，请", wait, "秒后再试", kWait);
    if (!account || !AccountStore::matches(*account, password)) {
        brake_->failed(key, account != nullptr);
        return status(false, wrongMessage, wrongCode);
    }
    // A match is not reported to the brake here; the caller calls `succeeded` once everything it
    // requires has been proved.
    return std::nullopt;
}

SchoolServer::Reply AccountSite::feedback(const SchoolServer::Request& request)
{
    static std::atomic<unsigned> serial{0};
    const fs::path folder = folder_ / "received" / "feedback";
    // The account's password (parameter 2) is not kept.
    const json kept = {{"domainId", parameter(request, 0)}, {"userName", parameter(request, 1)},
                       {"feedback", parameter(request, 3)}, {"phoneNumber", parameter(request, 4)}};
    // The serial keeps apart feedbacks arriving within the same second, which share the time part
    // of the name.
    const std::string name = "feedback-" + std::to_string(::time(nullptr)) + "-" + std::to_string(serial++) + ".json";
    if (!StateFile::makeFolder(folder) || !StateFile::write(folder / name, kept.dump(2) + "\n"))
        return {500, "{'result':0}"};
    return {200, "{'result':1}"};
}

SchoolServer::Reply AccountSite::quickRegister(const SchoolServer::Request& request)
{
    const std::string domain = parameter(request, 0), user = parameter(request, 1);
    const std::string password = parameter(request, 2), phone = parameter(request, 3);
    if (domain.empty() || user.empty() || password.empty())
        return {200, json({{"result", -1}}).dump()};
    // Every account made is read again at each login: a client makes a few at once, then one a gap.
    const auto now = clock_();
    // Both budgets must allow the registration, so the longer wait counts: 4 s for the address and
    // 1 s overall gives 4 s.
    const auto wait = std::max(registrationsByAddress_.wait(request.remoteAddress, now), registrations_.wait("", now));
    if (wait > wait.zero()) {
        log_("quickRegister: registrations braked");
        return {200, json({{"result", -1}, {"retryAfter", BrakeTable<int>::roundedUp(wait).count()}}).dump()};
    }
    // Spent only after both budgets agreed, so a braked request costs nothing. A request for a
    // name already taken does cost, since the lookup comes later.
    registrationsByAddress_.spend(request.remoteAddress, now);
    registrations_.spend("", now);
    json accounts = load();
    if (AccountStore::find(accounts, domain, user))
        return {200, json({{"result", 0}}).dump()};
    // One above the highest numeric id in the store: with 2001, 2005 and 2003 the new account gets
    // 2006. Accounts whose reply cannot be read are passed over.
    std::int64_t id = kFirstUserId;
    for (const json& account : accounts["accounts"]) {
        const json reply = fromSingleQuoted(account.value("reply", ""));
        if (reply.is_object() && reply.value("userId", json(0)).is_number())
            id = std::max(id, reply.value("userId", std::int64_t{0}) + 1);
    }
    // What the login answers for this account: result 0 is an accepted login.
    const json reply = {{"result", 0},        {"userId", id},           {"alias", user},
                        {"realName", ""},     {"domain", domain},       {"domainName", "Parlora"},
                        {"domainType", "1"},  {"parentsTelephone", "0"}, {"schoolType", "0"},
                        {"cls", ""}};
    json account = {{"domainId", domain}, {"userName", user}, {"reply", singleQuoted(reply)}};
    AccountStore::setPassword(account, password);
    // The IM account comes before the store is written, so a failure here returns with no school
    // account kept. Its name joins domain and id, which is why the id must be settled first.
    if (im_) {
        const std::string imPassword = ImRegistrar::randomPassword();
        if (!im_->registerAccount(domain + "_" + std::to_string(id), imPassword)) {
            log_("quickRegister: the IM account was not made");
            return {200, json({{"result", -1}}).dump()};
        }
        account["imPassword"] = imPassword;
    }
    accounts["accounts"].push_back(account);
    return saved(accounts, {200, json({{"result", 1}, {"studentId", id}}).dump()});
}

SchoolServer::Reply AccountSite::parentsPhone(const SchoolServer::Request& request)
{
    json accounts = load();
    const json* account = AccountStore::find(accounts, parameter(request, 0), parameter(request, 1));
    if (!account)
        return status(false, "该用户不存在", 2);
    const std::string phone = boundPhone(*account);
    if (phone.empty())
        return status(false, "该账号未绑定家长手机", 3);
    json answer = {{"status", "success"}, {"parentsPhone", phone}};
    return {200, answer.dump()};
}

SchoolServer::Reply AccountSite::smsCode(const SchoolServer::Request& request)
{
    const std::string number = parameter(request, 0), domain = parameter(request, 1), user = parameter(request, 2);
    if (!isMobileNumber(number))
        return status(false, "手机号不正确", 3);
    // `answer` does not hold the mutex for this action, so the accounts are only read here, never
    // saved.
    json accounts = load();
    // A request that names only the number (the protocol's own) asks for the account the number is bound to.
    const json* account = domain.empty() && user.empty() ? accountBoundTo(accounts, number)
                                                         : AccountStore::find(accounts, domain, user);
    if (!account)
        return status(false, "该用户不存在", 2);
    // A number already bound to the account is asking for a reset code; any other number is taken
    // as one to be bound.
    const auto purpose = boundPhone(*account) == number ? SmsBrake::Purpose::Reset : SmsBrake::Purpose::Binding;
    // The brake is consulted before a code is made, so a refused request issues no new code.
    if (const std::chrono::seconds wait = texts_.take(number, accountKey(*account), purpose); wait.count() > 0) {
        log_("sendSmsVerifyCode: texts braked");
        return waitStatus("获取验证码过于频繁，请", wait, "秒后再试", 1);
    }
    const std::string code = sms_ ? SmsCodes::randomCode() : std::string(kDemoCode);
    // An empty code is not issued at all; it leaves the token empty and ends in the failure reply
    // below.
    const std::string token = code.empty() ? std::string() : codes_.issue(number, code);
    if (token.empty())
        return status(false, "验证码发送失败，请稍后再试", 1);
    if (!sms_)
        return {200, json({{"status", "success"}, {"code", code}, {"token", token}}).dump()};
    if (!sms_->send(number, code)) {
        // The text did not go out, so the code just issued is withdrawn rather than left open to
        // tries.
        codes_.forget(number, token);
        log_("sendSmsVerifyCode: the SMS sender failed");
        return status(false, "短信发送失败，请稍后再试", 1);
    }
    return {200, json({{"status", "success"}, {"token", token}}).dump()};
}

SchoolServer::Reply AccountSite::resetPassword(const SchoolServer::Request& request)
{
    json accounts = load();
    json* account = AccountStore::find(accounts, parameter(request, 0), parameter(request, 1));
    const std::string password = parameter(request, 2);
    const std::string phone = account ? boundPhone(*account) : std::string();
    // An unknown account, an account without a phone and an empty new password all skip `proves`.
    // No code is tried or used up, and the answer is the same as for a wrong code.
    const SmsCodes::Verdict verdict = password.empty() || phone.empty()
                                          ? SmsCodes::Verdict::NoCode
                                          : proves(phone, parameter(request, 3), parameter(request, 4));
    if (verdict == SmsCodes::Verdict::Void) {
        // `account` is not null here: `Void` can only come from `proves`, which runs only when an
        // account with a phone was found. The same holds for `Accepted` further down.
        const std::chrono::seconds wait = texts_.wait(phone, accountKey(*account), SmsBrake::Purpose::Reset);
        return wait.count() > 0 ? waitStatus("验证码错误次数过多，已失效，请", wait, "秒后重新获取", kDeadCode)
                                : status(false, "验证码错误次数过多，已失效，请重新获取", kDeadCode);
    }
    if (verdict != SmsCodes::Verdict::Accepted)
        return status(false, "验证码不正确或已过期，请重新获取", 1);
    AccountStore::setPassword(*account, password);
    // The parent's phone proved the account: earlier wrong passwords no longer hold the pupil.
    brake_->succeeded(accountKey(*account));
    return saved(accounts, status(true));
}

SchoolServer::Reply AccountSite::modifyPassword(const SchoolServer::Request& request)
{
    json accounts = load();
    json* account = AccountStore::find(accounts, parameter(request, 0), parameter(request, 1));
    const std::string password = parameter(request, 4);
    const json named = {{"domainId", parameter(request, 0)}, {"userName", parameter(request, 1)}};
    if (auto refusal = passwordRefusal(account, named, parameter(request, 2), "旧密码不正确", 1))
        return *refusal;
    // The old password has matched, so the failure count ends even if the new password is then
    // refused as empty.
    brake_->succeeded(accountKey(*account));
    if (password.empty())
        return status(false, "新密码不能为空", 1);
    AccountStore::setPassword(*account, password);
    return saved(accounts, status(true));
}

SchoolServer::Reply AccountSite::bindParentsPhone(const SchoolServer::Request& request)
{
    const std::string userId = parameter(request, 0), phone = parameter(request, 1);
    if (!isMobileNumber(phone))
        return status(false, "手机号不正确", 1);
    json accounts = load();
    for (json& account : accounts["accounts"]) {
        json reply = fromSingleQuoted(account.value("reply", ""));
        // The stored id is numeric and the parameter is text, so they are compared in dumped form:
        // 2001 becomes "2001".
        if (!reply.is_object() || reply.value("userId", json()).dump() != userId)
            continue;
        // A wrong password and a wrong code are answered alike: the binding tells no password apart.
        const char* const refused = "密码或验证码不正确";
        if (auto refusal = passwordRefusal(&account, account, parameter(request, 3), refused, 1))
            return *refusal;
        // Reached only with the right password, so a wrong one does not use up a try of the code.
        if (proves(phone, parameter(request, 2), parameter(request, 4)) != SmsCodes::Verdict::Accepted)
            return status(false, refused, 1);
        // Cleared after both proofs, so a right password with a wrong code leaves the failure
        // count as it was.
        brake_->succeeded(accountKey(account));
        reply["parentsTelephone"] = phone;
        // `reply` is a parsed copy, so the new phone must be written back into the account, which
        // refers into `accounts`, before saving.
        account["reply"] = singleQuoted(reply);
        return saved(accounts, status(true));
    }
    return status(false, "该用户不存在", 2);
}

}  // namespace schoolserver
