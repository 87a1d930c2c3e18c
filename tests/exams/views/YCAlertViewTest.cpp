// The test alert: its box by type and titles, the upload percentage, showing and closing, and taps.
#include "exams/views/MPUtils.h"
#include "exams/views/YCAlertView.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ViewController.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

namespace examstest {
namespace y_c_alert_view_test {

// The expected heights are built from the font metrics in the phone's type, bold 17 for the title
// and 14 for the message, so they follow the metrics in use and do not depend on fixed line
// heights.
class YCAlertViewTest : public testsupport::ScreenTest {
protected:
    // Returns the first `count` of the three titles. The count has to lie between 0 and 3, as a
    // larger one would read past the end of the list.
    static std::vector<std::string> titles(int count)
    {
        const std::vector<std::string> all{"上传", "稍后上传", "取消"};
        return {all.begin(), all.begin() + count};
    }
    static double titleHeight() { return ui::FontMetrics::shared().lineHeight(ui::Font::boldSystem(17)); }
    static double messageHeight() { return ui::FontMetrics::shared().lineHeight(ui::Font::system(14)); }
};

// Notes each index and whether the alert was still on a view at the moment of the call. The flag
// starts as true, so a delegate that is never told cannot pass for one told after closing.
struct TapLog : YCAlertViewDelegate {
    void alertViewClickedButtonAtIndex(YCAlertView& alert, int index) override
    {
        taps.push_back(index);
        shownWhenTold = alert.superview() != nullptr;
    }
    std::vector<int> taps;
    bool shownWhenTold = true;
};

TEST_F(YCAlertViewTest, TheBoxGrowsByItsButtonsAsTheTypeLaysThemOut)
{
    const double body = 16 + titleHeight() + messageHeight() + 18; // title, message and the gap above it
    for (int count = 1; count <= 3; ++count) {
        auto finish = YCAlertView::initWithTitle(std::string("提示"), std::string("考试结束"), "finish", {}, titles(count));
        // The "finish" type stacks its buttons, 45 points for each and 18 once, so one, two and
        // three buttons add 63, 108 and 153 to the body.
        EXPECT_EQ(finish->contentView()->frame().size, (ui::Size{270, body + 45 * count + 18})) << count;
        ASSERT_EQ(finish->buttonArray().size(), std::size_t(count));
        const ui::Rect last = finish->buttonArray().back()->frame();
        EXPECT_EQ(last.size, (ui::Size{270, 44}));
        EXPECT_EQ(last.maxY(), finish->contentView()->frame().size.height) << "the last button ends the box";

        auto cancel = YCAlertView::initWithTitle(std::string("提示"), std::string("确定退出？"), "cancel", {}, titles(count));
        // The "cancel" type sets its buttons side by side, so its height grows by the same 63 for
        // any of the counts. Three buttons are 90 wide each and start at 0, 90 and 180.
        EXPECT_EQ(cancel->contentView()->frame().size.height, body + 63) << count;
        for (int i = 0; i < count; ++i) {
            const ui::Rect button = cancel->buttonArray()[std::size_t(i)]->frame();
            EXPECT_DOUBLE_EQ(button.size.width, 270.0 / count);
            EXPECT_DOUBLE_EQ(button.origin.x, i * 270.0 / count);
            EXPECT_EQ(cancel->buttonArray()[std::size_t(i)]->tag(), i);
        }
    }
    // Without buttons the box ends with its body: neither the 45 nor the 18 is added.
    auto none = YCAlertView::initWithTitle(std::string("提示"), std::string("考试结束"), "success", {}, {});
    EXPECT_EQ(none->contentView()->frame().size.height, body);
    EXPECT_EQ(none->contentView()->center(), none->bounds().center());
}

TEST_F(YCAlertViewTest, AnEmptyOrMissingTitleAddsNothing)
{
    // The alert to compare with. The others must be lower by exactly one title line, so the gaps
    // around the title stay although the title is gone, and an empty text counts the same as none.
    auto titled = YCAlertView::initWithTitle(std::string("提示"), std::string("m"), "cancel", {}, titles(1));
    for (const auto& title : {std::optional<std::string>(""), std::optional<std::string>()}) {
        auto alert = YCAlertView::initWithTitle(title, std::string("m"), "cancel", {}, titles(1));
        EXPECT_FALSE(alert->titleLabel());
        EXPECT_EQ(alert->contentView()->frame().size.height,
                  titled->contentView()->frame().size.height - titleHeight());
    }
}

TEST_F(YCAlertViewTest, UploadShowsItsBarAndRoundedUpPercentageAndNeverItsMessage)
{
    auto alert = YCAlertView::initWithTitle(std::string("提示"), std::string("不该出现"), "upload", {}, titles(1));
    EXPECT_FALSE(alert->messageLabel());
    // Looks through the alert for the text itself, as a missing message label alone would not
    // prove that the message appears nowhere.
    EXPECT_FALSE(alert->viewNamed("不该出现"));
    ASSERT_TRUE(alert->progressLabel());
    EXPECT_EQ(alert->progressLabel()->text(), "正在上传中...0%");
    // A margin of 23 on either side leaves 224 of the 270 points for the progress part.
    EXPECT_EQ(alert->bodyView()->frame().origin.x, 23);
    EXPECT_EQ(alert->bodyView()->frame().size.width, 270 - 46);
    struct Case {
        double value;
        std::string shown;
    };
    // 0.601 is 60.1 percent and rounds up to 61. The 0.07 guards the rounding itself: in doubles,
    // 0.07 * 100 comes out a hair above 7, and plain rounding up would show 8%.
    for (const Case& c : {Case{0, "正在上传中...0%"}, Case{0.07, "正在上传中...7%"}, Case{0.601, "正在上传中...61%"},
                          Case{0.29, "正在上传中...29%"}, Case{1, "正在上传中...100%"}}) {
        alert->changeProgrssWithValue(c.value);
        EXPECT_EQ(alert->progressLabel()->text(), c.shown) << c.value;
        // The bar gets the value as given; only the text is rounded.
        EXPECT_DOUBLE_EQ(alert->progressView()->progress(), c.value);
    }
}

TEST_F(YCAlertViewTest, TabletBoxesAreWiderAndTheirButtonsShareTheWiderBox)
{
    // Builds the same alert before and after the tablet flag is stored, so the flag is the only
    // difference between the two boxes.
    const auto make = [] {
        return YCAlertView::initWithTitle(std::string("提示"), std::string("确定退出？"), "cancel", {}, titles(2));
    };
    const double phoneWidth = make()->contentView()->frame().size.width;
    MPUtils::storeDeviceModel(true);
    auto alert = make();
    const double width = alert->contentView()->frame().size.width;
    EXPECT_GT(width, phoneWidth);
    // Half of the tablet's 768 points is 384, so the box has to be wider than the phone's and
    // narrower than that.
    EXPECT_LT(width, ui::Device::tablet768x1024().screenSize().width / 2) << "a box, not a sheet across the screen";
    ASSERT_EQ(alert->buttonArray().size(), 2u);
    EXPECT_DOUBLE_EQ(alert->buttonArray()[0]->frame().size.width, width / 2);
    EXPECT_DOUBLE_EQ(alert->buttonArray()[1]->frame().maxX(), width);
    EXPECT_EQ(alert->buttonArray()[0]->titleLabel().font(), ui::Font::system(18)) << "the tablet's larger type";
}

TEST_F(YCAlertViewTest, ShowAnimatesOverTheTopmostViewAndATapClosesBeforeTellingTheDelegate)
{
    // show() needs a view in the window to sit on; with an empty window the alert stays off the
    // screen, as a later test checks.
    driver().showInNavigation(std::make_shared<ui::ViewController>());
    auto log = std::make_shared<TapLog>();
    auto alert = YCAlertView::initWithTitle(std::string("提示"), std::string("确定退出？"), "cancel", log, titles(2));
    alert->show();
    ASSERT_EQ(alert->superview(), driver().window().subviews().back().get());
    // The view's own alpha has its final value at once, while the opacity on the screen still
    // starts near 0. That is why the animation is read from the layer's presentation values.
    EXPECT_EQ(alert->backgroundView()->alpha(), 0.6);
    EXPECT_NEAR(alert->backgroundView()->layer().presentationValue("opacity"), 0, 1e-6);
    driver().advance(0.1);
    // After 0.1 seconds the scale only has to lie between 0.89 and 1.11, which leaves room for an
    // overshoot. At 0.4 seconds in all the fade must have reached its end.
    EXPECT_NEAR(alert->contentView()->layer().presentationValue("transform.scale"), 1.0, 0.11);
    driver().advance(0.3);
    EXPECT_NEAR(alert->backgroundView()->layer().presentationValue("opacity"), 0.6, 1e-6);

    ASSERT_TRUE(driver().tap("稍后上传"));
    // The tapped title is the second of the two, so its index is 1.
    EXPECT_EQ(log->taps, std::vector<int>{1});
    EXPECT_FALSE(log->shownWhenTold) << "closed before the delegate hears";
    EXPECT_TRUE(alert->contentView()->isHidden());

    // Overrides nothing, so the tap runs into the interface's default, and the alert has to close
    // all the same.
    struct Silent : YCAlertViewDelegate {};
    auto silent = std::make_shared<Silent>();
    auto second = YCAlertView::initWithTitle(std::string("提示"), std::string("m"), "cancel", silent, titles(1));
    second->show();
    ASSERT_TRUE(driver().tap("上传"));
    EXPECT_FALSE(second->superview()) << "closes although its delegate does not listen";
}

TEST_F(YCAlertViewTest, ShowOnAnEmptyKeyWindowShowsNothing)
{
    ASSERT_TRUE(driver().window().subviews().empty());
    auto alert = YCAlertView::initWithTitle(std::string("提示"), std::string("m"), "cancel", {}, titles(1));
    alert->show();
    EXPECT_FALSE(alert->superview());
}

TEST_F(YCAlertViewTest, ButtonLooksChangeOnlyWhereGiven)
{
    auto alert = YCAlertView::initWithTitle(std::string("提示"), std::string("m"), "cancel", {}, titles(2));
    // Colour and font are set independently: an empty value leaves that part of the button as it
    // was. The third call names button 5 of an alert with two and must change nothing.
    alert->setbuttonTitleColor(ui::Color::hex("#0066d0"), std::nullopt, 1);
    alert->setbuttonTitleColor(std::nullopt, ui::Font::boldSystem(19), 0);
    alert->setbuttonTitleColor(ui::Color::hex("#ff0000"), std::nullopt, 5);
    EXPECT_EQ(alert->buttonArray()[1]->titleColor(ui::Normal), ui::Color::hex("#0066d0"));
    // Button 1 was given only a colour and keeps the phone's 15-point font; button 0 was given
    // only a font and keeps its grey.
    EXPECT_EQ(alert->buttonArray()[1]->titleLabel().font(), ui::Font::system(15));
    EXPECT_EQ(alert->buttonArray()[0]->titleColor(ui::Normal), ui::Color::hex("#666666"));
    EXPECT_EQ(alert->buttonArray()[0]->titleLabel().font(), ui::Font::boldSystem(19));
}

}  // namespace y_c_alert_view_test
} // namespace examstest
