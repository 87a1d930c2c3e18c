#pragma once

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <optional>
#include <string>

// The account and device record: who is logged in, at which school and school server, with
// which device code, and the start-up flags. Kept by DataSource under the user-defaults key
// "AppInfo". The password is not part of the archive: DataSource keeps it in the secret store.
class AppInfo : public fnd::Archivable {
public:
    // The user name of the guest, who enters without an account.
    static constexpr const char* kGuestUserName = "apple";

    AppInfo(); // a new record: current version, first launch, auto-login on

    std::string localAppVersion;
    bool isFirstLaunch = false;
    std::string macAddress;
    std::string schoolType;
    std::string schoolUrl;
    std::int64_t userId = 0;
    std::string userName;
    std::string realName;
    std::string passWord;
    std::string domainId;
    std::string domainName;
    std::string domainType;
    std::string parentsTelephone;
    std::string classId;
    bool autoLogin = false;

    bool isGuest() const { return userName == kGuestUserName; }

    // When the stored record was last written (nil in a new record).
    const std::optional<fnd::Date>& lastOpenDate() const { return lastOpenDate_; }

    // The application's version with every "." removed ("2.3.1" gives "231").
    static std::string currentAppVersion();
    // The version the build reports, dotted ("2.3.1").
    static std::string bundleVersion();
    // Replaces the version the build reports; tests use it to simulate an update.
    static void setBundleVersion(const std::string& version);

    std::string archiveClassName() const override { return "AppInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    // Every field is read (a missing key gives nil, 0 or NO), so a stored record never keeps
    // the defaults of a new one.
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;

private:
    // The text fields with their coder keys (the key is the field's name).
    template <class Self>
    static auto textFields(Self& self);

    std::optional<fnd::Date> lastOpenDate_;
};
