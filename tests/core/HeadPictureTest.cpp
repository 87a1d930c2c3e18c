/*
 * Builds head picture addresses from the configured host, a school and a user, the last two given
 * separately or cut out of one chat name.
 */
#include "core/HeadPicture.h"
#include "platform/foundation/Configuration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace head_picture_test {

// Replaces the process-wide configuration. The old one is saved in the initialiser, before the
// body overwrites it, and put back at the end.
class HeadPictureTest : public ::testing::Test {
protected:
    HeadPictureTest() : saved_(fnd::Configuration::shared())
    {
        fnd::Configuration::setShared(std::make_shared<const fnd::Configuration>(
            nlohmann::json{{"servers", {{"headPictureHost", "http://heads.test/pic"}}}}, nlohmann::json::object()));
    }
    ~HeadPictureTest() override { fnd::Configuration::setShared(saved_); }

private:
    std::shared_ptr<const fnd::Configuration> saved_;
};

TEST_F(HeadPictureTest, AddressesArePerSchoolAndUser)
{
    EXPECT_EQ(HeadPicture::url("parlora", "42"), "http://heads.test/pic/parlora/42.jpg");
    struct Case {
        const char* imUserName;
        const char* url;
    };
    // The name is cut at its first underscore: "north_school_7" gives "north" and "school_7". With
    // no underscore the school is empty, hence the double slash.
    for (const Case& c : {Case{"parlora_1002", "http://heads.test/pic/parlora/1002.jpg"},
                          Case{"north_school_7", "http://heads.test/pic/north/school_7.jpg"},
                          Case{"1002", "http://heads.test/pic//1002.jpg"}})
        EXPECT_EQ(HeadPicture::urlOf(c.imUserName), c.url) << c.imUserName;
}

} // namespace head_picture_test
