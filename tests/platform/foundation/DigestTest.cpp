/*
 * Checks Base64, Md5 and Crc32 against known vectors. Base64 is tested both ways and must refuse
 * malformed text, while the two digests are compared with fixed results.
 */
#include "platform/foundation/Base64.h"
#include "platform/foundation/Crc32.h"
#include "platform/foundation/Md5.h"

#include <gtest/gtest.h>

namespace digest_test {

using namespace fnd;

TEST(Base64Test, KnownVectorsRoundTripWithPadding) {
    // The last case passes its length, because a plain literal would end at the zero byte.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64::encode(plain), encoded);
        EXPECT_EQ(Base64::decode(encoded), plain);
    }
    // Long input: no line breaks.
    EXPECT_EQ(Base64::encode(std::string(300, 'x')).find('\n'), std::string::npos);
}

TEST(Base64Test, RefusesMalformedText) {
    // These cover wrong length, too much padding, a line break, a character of the URL-safe
    // alphabet, and padding at the start or in the middle.
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm-v", "=Zm9", "Zg==Zm9v"})
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}

TEST(Md5Test, RfcVectorsInUpperCaseHex) {
    EXPECT_EQ(Md5::hexUpper(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Md5::hexUpper("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Md5::hexUpper("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
    EXPECT_EQ(Md5::hexUpper("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57EDF4A22BE3C955AC49DA2E2107B67A");
    // Lengths around the 56-byte padding boundary.
    EXPECT_EQ(Md5::hexUpper(std::string(55, 'a')), "EF1772B6DFF9A122358552954AD0DF65");
    // Padding needs one marker byte and eight length bytes: 55 + 9 fills one 64-byte block, while
    // 56 spills into a second.
    EXPECT_EQ(Md5::hexUpper(std::string(56, 'a')), "3B0C8AC703F828B04C6C197006D17218");
    EXPECT_EQ(Md5::hexUpper(std::string(64, 'a')), "014842D480B571495A4A0363793F7367");
}

TEST(Crc32Test, MatchesZipChecksumAndContinues) {
    EXPECT_EQ(Crc32::of(""), 0u);
    EXPECT_EQ(Crc32::of("123456789"), 0xCBF43926u);
    // A finished checksum can be passed back in to continue.
    EXPECT_EQ(Crc32::update(Crc32::of("12345"), "6789"), 0xCBF43926u);
}

}  // namespace digest_test
