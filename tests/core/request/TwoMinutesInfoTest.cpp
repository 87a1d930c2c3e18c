/*
 * Fills the media folders of the shared instance with files of known length and checks the cache
 * size before and after clearing, with the observer calls in between.
 */
#include "core/support/AppEnvironment.h"
#include "core/vocabulary/TwoMinutesInfo.h"

#include <gtest/gtest.h>

#include <fstream>

namespace two_minutes_info_test {

TEST(TwoMinutesInfoTest, MediaFoldersAreCountedClearedAndMadeAgain)
{
    AppEnvironment env;
    // Drops an instance left by an earlier test, whose paths could belong to another home folder.
    TwoMinutesInfo::releaseInstance();
    EXPECT_EQ(TwoMinutesInfo::cacheSize(), 0);
    auto info = TwoMinutesInfo::sharedInstance();
    std::filesystem::create_directories(std::filesystem::path(info->imgDirPath) / "deep");
    std::ofstream(std::filesystem::path(info->imgDirPath) / "deep" / "cat.png") << std::string(10, 'x');
    std::ofstream(std::filesystem::path(info->mp3DirPath) / "cat.mp3") << std::string(7, 'y');
    // 10 bytes in a nested image folder plus 7 in the sound folder.
    EXPECT_EQ(TwoMinutesInfo::cacheSize(), 17);

    int notified = 0;
    info->addObserver("isCompleted", [&](const fnd::Observable::Change&) { ++notified; });
    info->setIsCompleted(true);
    info->setIsCompleted(true);
    // Setting the value it already has notifies again.
    EXPECT_EQ(notified, 2);

    TwoMinutesInfo::clearCache();
    EXPECT_FALSE(std::filesystem::exists(info->imgDirPath));
    EXPECT_EQ(TwoMinutesInfo::cacheSize(), 0);
    TwoMinutesInfo::releaseInstance();
    // The new instance makes the folder again.
    EXPECT_TRUE(std::filesystem::exists(TwoMinutesInfo::sharedInstance()->mp3DirPath));
    TwoMinutesInfo::releaseInstance();
}

}  // namespace two_minutes_info_test
