/*
 * Decides whether an account must be asked to change its password, keeping a per-account count in
 * the user defaults. countDisplay first filters out accounts that are not concerned, so their
 * counters are never written.
 */
#include "practice/DefaultPasswordCounter.h"

#include "core/AppInfo.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/UserDefaults.h"

#include <charconv>

namespace practice {

namespace {

bool isAsked(const AppInfo& account, const std::string& defaultPassword)
{
    return !defaultPassword.empty() && account.passWord == defaultPassword && account.parentsTelephone == "0" &&
           account.domainId != "demo0" && account.domainId != "demo1";
}

// The stored count; 0 when missing, empty or not a number.
long countOf(const std::string& text)
{
    // from_chars leaves the value at 0 when it finds no number or one too large for a long.
    long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::string DefaultPasswordCounter::defaultPassword()
{
    return fnd::Configuration::shared()->string("accounts.guestPassword");
}

std::string DefaultPasswordCounter::key(const AppInfo& account)
{
    return std::to_string(account.userId) + "inNumber";
}

bool DefaultPasswordCounter::countDisplay(const AppInfo& account, fnd::UserDefaults& defaults,
                                          const std::string& defaultPassword)
{
    if (!isAsked(account, defaultPassword)) return false;
    const long count = countOf(defaults.string(key(account)));
    // Stored counts 0 and 1 become 1 and 2; from 2 on the answer is true and nothing more is
    // written.
    if (count >= 2) return true;
    defaults.setValue(key(account), std::to_string(count + 1));
    defaults.synchronize();
    return false;
}

}  // namespace practice
