/*
 * Covers small helpers that do not depend on one another: score bands, the mobile number check,
 * device codes and the keychain wrapper. The keychain test alone sets up an AppEnvironment,
 * because it goes through the secret store and looks at the file in the home folder.
 */
#include "core/CHKeychain.h"
#include "core/CheckMoblieNo.h"
#include "core/DeviceCode.h"
#include "core/ScoreBand.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/SecretStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace utilities_test {

TEST(ScoreBandTest, BandsAtTheirEdges) {
    // The rows sit on both sides of each step, such as 55 and 56 or 96 and 97, because the bands
    // differ in width: 4 covers 71 to 75, but 6 covers 81 to 84. Scores outside the range, like -5
    // and 101, fall to 0.
    const std::pair<std::int64_t, int> edges[] = {
        {-5, 0}, {0, 0},  {55, 0}, {56, 1}, {60, 1}, {61, 2}, {65, 2}, {66, 3}, {70, 3},  {71, 4},  {75, 4},
        {76, 5}, {80, 5}, {81, 6}, {84, 6}, {85, 7}, {88, 7}, {89, 8}, {92, 8}, {93, 9}, {96, 9}, {97, 10},
        {100, 10}, {101, 0}};
    for (auto [score, band] : edges) EXPECT_EQ(scoreHundredToTen(score), band) << score;
}

TEST(CheckMoblieNoTest, MobileNumbers) {
    for (const char* good : {"13912345678", "15012345678", "18812345678", "13412345678", "15312345678"})
        EXPECT_TRUE(CheckMoblieNo::checkPhoneNumInput(good)) << good;
    // The whole text has to match, so a country prefix, spaces, a digit too many or a trailing
    // newline is refused. 129 and 140 have the right length but no accepted prefix.
    for (const char* bad : {"12912345678", "139123456789", "+8613912345678", "139 1234 5678", "1391234567", "",
                            "13912345678\n", "14012345678"})
        EXPECT_FALSE(CheckMoblieNo::checkPhoneNumInput(bad)) << bad;
}

TEST(DeviceCodeTest, MadeUpCodeIsStableAndNeverHoldsZero) {
    auto code = DeviceCode::autoMacAddress();
    EXPECT_EQ(code, DeviceCode::autoMacAddress());
    // Six pairs and five dashes make 17 characters. The assertion stops the test before the loop
    // reads a code of another shape.
    ASSERT_EQ(code.size(), 17u);
    for (size_t i = 0; i < code.size(); ++i) {
        if (i % 3 == 2) {
            EXPECT_EQ(code[i], '-');
        } else {
            // The permitted digits are the hexadecimal ones with G in the place of 0.
            EXPECT_NE(std::string("G123456789ABCDEF").find(code[i]), std::string::npos) << code;
        }
    }
}

TEST(DeviceCodeTest, HardwareAddressComesFromTheFirstRealInterface) {
    using Interface = fnd::DeviceInfo::NetworkInterface;
    // The interfaces up to shortLink each have a reason to be passed over: the loopback flag, even
    // with a real address, an all-zero address, an empty one, or four bytes where six are needed.
    const Interface loopback{"lo", true, {0, 0, 0, 0, 0, 0}};
    const Interface loopbackWithAddress{"lo", true, {0x02, 0, 0, 0, 0, 1}};
    const Interface zero{"dummy0", false, {0, 0, 0, 0, 0, 0}};
    const Interface tunnel{"tun0", false, {}};
    const Interface shortLink{"ib0", false, {0x01, 0x02, 0x03, 0x04}};
    // Zero bytes are fine as long as not all are zero. 0x09 checks the padding to two digits, and
    // 0x1a the upper case.
    const Interface wired{"eth0", false, {0x00, 0x1a, 0x2b, 0xff, 0x09, 0x10}};
    const Interface wireless{"wlan0", false, {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01}};
    const struct {
        const char* name;
        std::vector<Interface> interfaces;
        std::optional<std::string> expected;
    } cases[] = {
        {"no interface at all", {}, std::nullopt},
        {"loopback only", {loopback, loopbackWithAddress}, std::nullopt},
        {"no usable link address", {loopback, zero, tunnel, shortLink}, std::nullopt},
        {"first real one after the others", {loopback, zero, tunnel, shortLink, wired, wireless}, "00-1A-2B-FF-09-10"},
        {"order of the list decides", {wireless, wired}, "DE-AD-BE-EF-00-01"},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceCode::macAddress(c.interfaces), c.expected) << c.name;
}

TEST(CHKeychainTest, SaveReplacesLoadAndDelete) {
    AppEnvironment env;
    EXPECT_TRUE(CHKeychain::load("device").isNil());
    CHKeychain::save("device", "AA-BB-CC-DD-EE-FF");
    CHKeychain::save("device", "11-22-33-44-55-66");
    EXPECT_EQ(CHKeychain::load("device").toString(), "11-22-33-44-55-66");
    // Writes the store out first, so that the file exists when its mode is read.
    ASSERT_TRUE(fnd::SecretStore::standard()->synchronize());

    struct stat info {};
    ASSERT_EQ(::stat((env.home() / "secrets.json").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CHKeychain::remove("device");
    EXPECT_TRUE(CHKeychain::load("device").isNil());

    // Goes to the secret store directly, past CHKeychain, to plant a value that is not an archive.
    // Loading it has to give nil, like a missing key.
    fnd::SecretStore::standard()->save("broken", "not an archive");
    EXPECT_TRUE(CHKeychain::load("broken").isNil());
}

}  // namespace utilities_test
