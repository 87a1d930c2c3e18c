/*
 * Turns a login reply into the current account in AppInfo, or into the message for a refusal.
 * Pupil and guest logins both end in install, so the same fields are replaced each time; the
 * length checks stand apart and work on the typed text.
 */
#include "shell/LoginAccount.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ImCredentials.h"
#include "core/Student.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/Utf16.h"
#include "shell/LoginDirectory.h"

#include <algorithm>
#include <map>

// Overwrites the fields even where the reply's are empty, so nothing of the former account remains
// in them; only an empty domainId falls back to the school's.
void LoginAccount::install(const Student& reply, const RequestSchool& school)
{
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    info.userId = reply.userId;
    info.userName = reply.userName;
    info.realName = reply.realName;
    info.passWord = reply.passWord;
    // The account belongs to the school the login went to.
    info.domainId = reply.domainId.empty() ? school.domainId : reply.domainId;
    info.domainName = reply.domainName;
    info.domainType = reply.domainType;
    info.schoolType = reply.schoolType;
    info.classId = reply.classId;
    info.parentsTelephone = reply.parentsTelephone;
    info.schoolUrl = school.baseUrl;
    ImCredentials::keepPassword(reply.imPassword);
}

void LoginAccount::installGuest(const std::string& userName)
{
    Student guest;
    guest.userName = userName;
    guest.realName = userName;
    guest.passWord = fnd::Configuration::shared()->string("accounts.guestPassword");
    // back() needs a non-empty list.
    guest.domainId = LoginDirectory::schoolSimp().back();
    guest.domainName = LoginDirectory::kPseudoProvince;
    install(guest, {LoginDirectory::defaultSchoolServer(), guest.domainId});
}

std::optional<std::string> LoginAccount::refusal(const Student& reply)
{
    // The wait is the school's: the pupil is told it instead of a wrong password, which it is not.
    if (reply.loginCode == kWaitResult)
        return "密码错误次数过多，请" + std::to_string(std::max<std::int64_t>(reply.retryAfter, 1)) + "秒后再试";
    static const std::map<std::int64_t, const char*> messages = {
        {-1, "无该用户"}, {-2, "用户名和密码不匹配"}, {-3, "服务器端错误"}};
    const auto found = messages.find(reply.loginCode);
    // Any other code, a successful one included, gives no message.
    if (found == messages.end()) return std::nullopt;
    return std::string(found->second);
}

std::optional<std::string> LoginAccount::nameTooLong(const std::string& name)
{
    // Exactly 32 units still pass and 33 are refused; a character outside the basic plane, such as
    // an emoji, counts as two.
    if (ui::utf16::length(name) <= kMaxNameLength) return std::nullopt;
    return "用户名太长，不能超过" + std::to_string(kMaxNameLength) + "个字符。";
}

std::optional<std::string> LoginAccount::passwordTooLong(const std::string& password)
{
    if (ui::utf16::length(password) <= kMaxPasswordLength) return std::nullopt;
    return "密码太长，不能超过" + std::to_string(kMaxPasswordLength) + "个字符。";
}
