/*
 * Keeps the process-wide version text behind a mutex and converts the account record to and from
 * its archive. Flags, dates and the user id are handled one by one, while the plain texts go
 * through textFields(), so writing and reading share one list of keys.
 */
#include "core/AppInfo.h"

#include "core/AppClock.h"
#include "platform/foundation/KeyedArchive.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <mutex>

#ifndef PARLORA_APP_VERSION
#define PARLORA_APP_VERSION "0.1.0"
#endif

namespace {

// Function-local statics are built on first use, so even an AppInfo created during static
// initialisation finds the mutex and the version ready.
std::mutex& versionMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& storedBundleVersion() {
    static std::string version = PARLORA_APP_VERSION;
    return version;
}

} // namespace

AppInfo::AppInfo() : localAppVersion(currentAppVersion()), isFirstLaunch(true), autoLogin(true) {}

// One table serves both directions: a const record yields pointers to read from, a mutable one
// pointers to write through. The 10 must match the rows, as a missing row would leave null
// pointers that the coding loops dereference.
template <class Self>
auto AppInfo::textFields(Self& self) {
    using Text = std::conditional_t<std::is_const_v<Self>, const std::string*, std::string*>;
    return std::array<std::pair<const char*, Text>, 10>{{{"macAddress", &self.macAddress},
                                                         {"schoolType", &self.schoolType},
                                                         {"schoolUrl", &self.schoolUrl},
                                                         {"userName", &self.userName},
                                                         {"realName", &self.realName},
                                                         {"domainId", &self.domainId},
                                                         {"domainName", &self.domainName},
                                                         {"domainType", &self.domainType},
                                                         {"parentsTelephone", &self.parentsTelephone},
                                                         {"classId", &self.classId}}};
}

std::string AppInfo::currentAppVersion() {
    std::lock_guard lock(versionMutex());
    // Works on a copy, so the stored version keeps its dots: "0.1.0" is returned as "010". Calling
    // bundleVersion() here instead would lock the same non-recursive mutex twice.
    std::string version = storedBundleVersion();
    version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
    return version;
}

std::string AppInfo::bundleVersion() {
    std::lock_guard lock(versionMutex());
    return storedBundleVersion();
}

void AppInfo::setBundleVersion(const std::string& version) {
    std::lock_guard lock(versionMutex());
    storedBundleVersion() = version;
}

void AppInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    coder.encodeBool("autoLogin", autoLogin);
    coder.encodeString("localAppVersion", localAppVersion);
    coder.encodeBool("isFirstLaunch", isFirstLaunch);
    // Stamps the moment of writing rather than lastOpenDate_, so after decoding lastOpenDate()
    // tells when the previous save happened.
    coder.encodeDate("openDate", AppClock::now());
    coder.encodeInt("userId", userId);
    for (const auto& [key, text] : textFields(*this)) coder.encodeString(key, *text);
}

void AppInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    autoLogin = coder.decodeBool("autoLogin");
    localAppVersion = coder.decodeString("localAppVersion");
    isFirstLaunch = coder.decodeBool("isFirstLaunch");
    lastOpenDate_ = coder.decodeDate("openDate");
    userId = coder.decodeInt("userId");
    for (const auto& [key, text] : textFields(*this)) *text = coder.decodeString(key);
    // Decoding into a record in use drops its password too, so the caller has to fill it in again
    // afterwards.
    passWord.clear(); // kept in the secret store, never in the archive
}
