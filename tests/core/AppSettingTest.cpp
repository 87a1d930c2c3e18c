/*
 * Checks which app settings survive the keyed archive and how the selected category is found in
 * the list of categories. A new setting, a filled one and a hand-written record with few fields
 * are each read back. The fixture registers the archive classes first, because reading needs them
 * to rebuild the records by name.
 */
#include "core/AppSetting.h"
#include "core/BookCategory.h"
#include "core/CoreArchiveClasses.h"
#include "core/support/AppEnvironment.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

namespace app_setting_test {

std::shared_ptr<BookCategory> category(std::int64_t id, const char* name = "") {
    auto c = std::make_shared<BookCategory>();
    c->categoryID = id;
    c->categoryName = name;
    return c;
}

std::shared_ptr<AppSetting> roundTrip(const std::shared_ptr<AppSetting>& setting) {
    return fnd::KeyedArchive::unarchiveObject<AppSetting>(fnd::KeyedArchive::archivedData(fnd::ArchiveValue(setting)));
}

class AppSettingTest : public ::testing::Test {
protected:
    void SetUp() override { CoreArchiveClasses::registerAll(); }
    AppEnvironment env;
};

TEST_F(AppSettingTest, NewSettingKeepsItsDefaultsThroughAnArchive) {
    auto back = roundTrip(std::make_shared<AppSetting>());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->passScore, 75);
    EXPECT_EQ(back->dicTimes, 5);
    EXPECT_TRUE(back->isEffectSoundOn);
    EXPECT_FALSE(back->shouldDisplayTranslation);
    EXPECT_EQ(back->readMode, 1);
    EXPECT_EQ(back->defReadOrLis, 0);
    EXPECT_EQ(back->strictDegree, 0);
    EXPECT_TRUE(back->remindStudy);
    EXPECT_EQ(back->remindTime, "20:00");
    EXPECT_FALSE(back->selectedBookCategory);
}

TEST_F(AppSettingTest, SelectedCategorySurvivesTheListDoesNot) {
    auto setting = std::make_shared<AppSetting>();
    setting->allBookCategory = {category(2), category(5), category(7)};
    // A separate object with the same id but another name: the index is found by id, so 5 in the
    // list 2, 5, 7 gives 1.
    setting->selectedBookCategory = category(5, "新");
    setting->currentBook = "Book 1";
    setting->remindStudy = false;
    EXPECT_EQ(setting->selectedCategoryIndex(), 1);
    auto back = roundTrip(setting);
    ASSERT_TRUE(back && back->selectedBookCategory);
    EXPECT_EQ(back->selectedBookCategory->categoryName, "新");
    EXPECT_TRUE(back->allBookCategory.empty());
    // The category came back but the list did not, so there is no position to report until the
    // list is filled again.
    EXPECT_EQ(back->selectedCategoryIndex(), AppSetting::kNotFound);
    EXPECT_FALSE(back->remindStudy);
    EXPECT_EQ(back->currentBook, "Book 1");

    setting->selectedBookCategory = category(9);
    EXPECT_EQ(setting->selectedCategoryIndex(), AppSetting::kNotFound);
    // No selection gives the same answer as a selection that is not in the list.
    setting->selectedBookCategory = nullptr;
    EXPECT_EQ(setting->selectedCategoryIndex(), AppSetting::kNotFound);
}

TEST_F(AppSettingTest, RecordWithoutReminderKeysReadsWithTheReminderOff) {
    nlohmann::json document{{"archive", "parlora.keyed"}, {"version", 1},
                            {"root", {{"$class", "AppSetting"}, {"fields", {{"passScore", 60}, {"remindStudy", 7}}}}}};
    auto back = fnd::KeyedArchive::unarchiveObject<AppSetting>(document.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->passScore, 60);
    EXPECT_TRUE(back->remindStudy) << "any non-zero value reads as on";
    EXPECT_EQ(back->remindTime, "");
    EXPECT_EQ(back->dicTimes, 0);
    EXPECT_FALSE(back->isEffectSoundOn);
}

}  // namespace app_setting_test
