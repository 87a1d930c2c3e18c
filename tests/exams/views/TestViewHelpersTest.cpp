// The small helpers of the test screens: spaced texts and their heights, the clock texts, the tablet flag and
// the title bar.
#include "exams/views/MPUtils.h"
#include "exams/views/YCHeight.h"
#include "exams/views/YCTimeInterval.h"
#include "exams/views/YCTitleView.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/FontMetrics.h"
#include "support/ScreenTest.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace examstest {
namespace test_view_helpers_test {

// The cases count on starting with no stored device model: one of them expects the phone answer
// before it has written anything, and the row heights are first checked in the phone's type.
class TestViewHelpersTest : public testsupport::ScreenTest {};

// Gives a text with exactly `count` markers: markers(2) is "x0###x1###end", and markers(0) is just
// "end".
std::string markers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += "x" + std::to_string(i) + "###";
    return text + "end";
}

TEST_F(TestViewHelpersTest, SpacingBreaksAtTheFirstMarkerAndDropsAtMostTwentyNineMore)
{
    struct Case {
        std::string text, shown;
    };
    // The expected text for 31 markers. The one after x0 becomes the line break, the 29 after x1
    // to x29 disappear, and the last, after x30, is past the limit and stays in the text as it is.
    std::string thirtyOne = "x0\n";
    for (int i = 1; i < 30; ++i) thirtyOne += "x" + std::to_string(i);
    thirtyOne += "x30###end";
    // Markers are taken from the left, so in "a####b" the first three hashes make the break and
    // the fourth remains. A text that is only a marker becomes a lone line break.
    const Case cases[] = {
        {"a###b###c", "a\nbc"},
        {"plain", "plain"},
        {"###", "\n"},
        {"a####b", "a\n#b"},
        {markers(31), thirtyOne},
    };
    for (const Case& c : cases) {
        const ui::AttributedText spaced = YCHeight::YCSpaceingWithSpace(c.text, 7);
        EXPECT_EQ(spaced.text(), c.shown) << c.text;
        EXPECT_EQ(spaced.lineSpacing(), 7);
        EXPECT_TRUE(spaced.runs().empty()) << "no font of its own: the label's applies";
    }
}

TEST_F(TestViewHelpersTest, RowHeightsFollowTheRuleOfEachClass)
{
    const ui::FontMetrics& metrics = ui::FontMetrics::shared();
    // The third value is the type size on a phone and the second the size on a tablet: the
    // question's rows are measured in 15 here and in 17 once the tablet flag is stored below.
    const YCHeight::RowFont question{52, 17, 15, 92}, group{20, 20, 15, 40};
    // A missing text has no height at all, while even a one-line text gets 27 points on top of its
    // line: 20 and the spacing of 7.
    EXPECT_EQ(YCHeight::getHeight(std::nullopt, 7, question), 0);
    const double line15 = metrics.lineHeight(ui::Font::boldSystem(15));
    EXPECT_EQ(YCHeight::getHeight(std::string("One"), 7, question), line15 + 20 + 7);
    // The marker is measured as it stands and counted as 19 more.
    EXPECT_EQ(YCHeight::getHeight(std::string("a###b"), 7, group), 19 + line15 + 20 + 7);
    // A text too wide for the screen less the margin takes two lines with the spacing between them.
    const std::string wide(60, 'w');
    EXPECT_EQ(YCHeight::getHeight(wide, 7, group), 2 * line15 + 7 + 20 + 7);

    // Comes after the phone checks because the flag stays stored for the rest of the test.
    MPUtils::storeDeviceModel(true);
    const double line17 = metrics.lineHeight(ui::Font::boldSystem(17));
    EXPECT_EQ(YCHeight::getHeight(std::string("One"), 7, question), line17 + 20 + 7);
}

TEST_F(TestViewHelpersTest, SizedHeightsReplaceOnlyTheFirstMarker)
{
    const double line = ui::FontMetrics::shared().lineHeight(ui::Font::boldSystem(15));
    const ui::Size wide{300, 1000};
    EXPECT_EQ(YCHeight::YCHeightWithSize("one", wide), line + 40 + 9);
    // The first marker breaks the text into two lines with one spacing of 9 between them, then 40
    // and a further 9 are added: two lines and 58 points. The variant below does the same with 7
    // and 20, which makes two lines and 34 points.
    EXPECT_EQ(YCHeight::YCHeightWithSize("one###two", wide), 2 * line + 9 + 40 + 9);
    EXPECT_EQ(YCHeight::YCHeightWithSizeSpaceSeven("one###two", wide), 2 * line + 7 + 20 + 7);
    // The later marker stays in the text and is measured with it.
    EXPECT_EQ(YCHeight::YCHeightWithSizeSpaceSeven("one###two###three", wide), 2 * line + 7 + 20 + 7);
}

TEST_F(TestViewHelpersTest, ClockTexts)
{
    struct Case {
        double seconds;
        std::string minuteSecond, hourMinuteSecond, second;
    };
    // 3725 seconds are 62 minutes and 5 seconds, or 1 hour, 2 minutes and 5 seconds. Fractions are
    // cut, not rounded, so 59.9 still reads 59. At 360000 seconds, which is 100 hours, the minutes
    // run on to 6000 while the hour text shows 00 again.
    const Case cases[] = {
        {3725, "62:05", "01:02:05", "05"},
        {59.9, "00:59", "00:00:59", "59"},
        {360000, "6000:00", "00:00:00", "00"},
        {0, "00:00", "00:00:00", "00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YCTimeInterval::minuteSecondWhitTimeInterval(c.seconds), c.minuteSecond) << c.seconds;
        EXPECT_EQ(YCTimeInterval::hourMinuteSecondWhitTimeInterval(c.seconds), c.hourMinuteSecond) << c.seconds;
        EXPECT_EQ(YCTimeInterval::secondWhitTimeInterval(c.seconds), c.second) << c.seconds;
    }
}

TEST_F(TestViewHelpersTest, TheTabletFlagIsAPlainReadOfTheDeviceModel)
{
    auto defaults = fnd::UserDefaults::standard();
    EXPECT_FALSE(MPUtils::deviceIsIpad()) << "absent reads phone";
    // Only the exact text "iPad" counts: another case, a longer model name or an empty text reads
    // as a phone.
    for (const char* model : {"iPhone", "ipad", "iPad2", ""}) {
        defaults->setValue("deviceModel", std::string(model));
        EXPECT_FALSE(MPUtils::deviceIsIpad()) << model;
    }
    defaults->setValue("deviceModel", std::string("iPad"));
    EXPECT_TRUE(MPUtils::deviceIsIpad());
    // The first argument is the tablet's value, chosen here because the line above has just stored
    // "iPad".
    EXPECT_EQ(YCHeight::sized(23, 18), 23);
}

struct BackCounter : YCTitleViewDelegate {
    void YCTitleViewBackButtonClick() override { ++taps; }
    int taps = 0;
};

TEST_F(TestViewHelpersTest, TitleBarLaysOutItsPartsAndReportsTheBackTap)
{
    auto bar = YCTitleView::loaded({0, 0, 320, 44});
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->background()->frame(), (ui::Rect{0, 0, 320, 44}));
    // The title is 224 wide and so runs from 44 to 268.
    EXPECT_EQ(bar->titleLabel()->frame(), (ui::Rect{44, 0, 320 - 88 - 8, 44}));
    EXPECT_EQ(bar->backButton()->frame(), (ui::Rect{8, 0, 44, 44}));
    EXPECT_EQ(bar->titleLabel()->font(), ui::Font::boldSystem(18));
    EXPECT_EQ(bar->background()->image()->name, "yc_test_title");
    EXPECT_EQ(bar->backButton()->image(ui::Normal)->name, "yc_common_back");

    bar->setTitleLabelWhithText(std::string("三年级听力"));
    // A missing text leaves the earlier title in place instead of clearing it, in the label and in
    // titleString() alike.
    bar->setTitleLabelWhithText(std::nullopt);
    EXPECT_EQ(bar->titleLabel()->text(), "三年级听力");
    EXPECT_EQ(bar->titleString(), "三年级听力");

    bar->backButton()->sendActions(ui::TouchUpInside); // no delegate: nothing happens
    auto counter = std::make_shared<BackCounter>();
    bar->delegate = counter;
    bar->backButton()->sendActions(ui::TouchUpInside);
    EXPECT_EQ(counter->taps, 1);

    // Made with the constructor and not with loaded(), the bar has no label, and setting a title
    // has to cope with that.
    auto bare = std::make_shared<YCTitleView>(ui::Rect{0, 0, 320, 44});
    bare->setTitleLabelWhithText(std::string("x"));
    EXPECT_TRUE(bare->subviews().empty()) << "a bar made in code has no parts";
}

// The back button's picture stands inside the 64-point bar of the test screens, above the bar's bottom line
// (its last 3 points), on a tablet as on a phone: its background never hangs over the line.
TEST_F(TestViewHelpersTest, TheBackButtonsPictureStaysAboveTheBarsBottomLine)
{
    // The check needs the real size of the picture, so the catalog is pointed at the application's
    // own resources.
    fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        MPUtils::storeDeviceModel(tablet);
        auto bar = YCTitleView::loaded({0, 0, tablet ? 768.0 : 320.0, 64});
        bar->layoutIfNeeded();
        const ui::Size picture = ui::ImageCatalog::shared().sizeOf(*bar->backButton()->image(ui::Normal));
        // Stops here when there is no size: a picture of height 0 would have top and bottom at the
        // button's middle and could pass the checks below without proving anything.
        ASSERT_GT(picture.height, 0) << "the picture is there";
        const ui::Rect button = bar->backButton()->frame();
        // Takes the picture as centred on the button's height. With the middle at 40, for example,
        // a picture could be at most 42 high, since 40 + 21 reaches the limit of 61.
        const double top = button.midY() - picture.height / 2, bottom = button.midY() + picture.height / 2;
        EXPECT_GE(top, 0);
        EXPECT_LE(bottom, 64 - 3) << "over the bar's bottom line";
        EXPECT_LE(picture.width, button.width());
    }
    MPUtils::storeDeviceModel(false);
}

}  // namespace test_view_helpers_test
} // namespace examstest
