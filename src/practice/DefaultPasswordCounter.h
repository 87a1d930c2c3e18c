#pragma once

#include <string>

class AppInfo;
namespace fnd {
class UserDefaults;
}

namespace practice {

// Counts how often the follow-read screen is shown to an account that still has the default password
// and no parent phone, under "%ldinNumber" of the account's user id: the first two displays only
// count, the third and every later one ask for a password change. The demonstration domains "demo0"
// and "demo1" are never asked.
class DefaultPasswordCounter {
public:
    // The default account password: the configuration's "accounts.guestPassword". Never logged.
    static std::string defaultPassword();
    // Counts this display; true when the screen must ask for a password change. An empty default
    // password matches no account.
    static bool countDisplay(const AppInfo& account, fnd::UserDefaults& defaults, const std::string& defaultPassword);
    // The defaults key of the account's counter.
    static std::string key(const AppInfo& account);
};

}  // namespace practice
