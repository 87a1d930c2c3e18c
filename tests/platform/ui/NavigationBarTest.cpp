/*
 * Checks the navigation bar as its controller pushes, pops, hides and restyles it, first on a
 * phone and then on a tablet. A test builds titled screens, puts them in a navigation controller
 * shown by the driver, and advances the clock past the slide before it reads frames, titles and
 * fonts. The bar takes its contents from the top screen's navigation item and its back title from
 * the screen below, and the page gets the height that the bar leaves. The device tests copy their
 * measurements into plain structs, because the driver they come from ends with the helper.
 */
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using ui::BarButtonItem;
using ui::NavigationBar;

// Makes a bare controller with a title, which is enough for the bar to show a title and for the
// next screen to name its back button.
std::shared_ptr<ui::ViewController> screen(const std::string& title)
{
    auto c = std::make_shared<ui::ViewController>();
    c->setTitle(title);
    return c;
}

// Shows a navigation controller with one root screen. The driver is declared first, so it is
// destroyed after the fixture has let go of both controllers.
class NavigationBarTest : public ::testing::Test {
protected:
    NavigationBarTest()
    {
        root = screen("课程");
        nav = std::make_shared<ui::NavigationController>(root);
        driver.showRoot(nav);
    }
    NavigationBar& bar() { return nav->navigationBar(); }

    testsupport::UiDriver driver;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(NavigationBarTest, ShowsTheTopTitleItsButtonsAndABackButtonTitledAfterThePreviousScreen)
{
    EXPECT_EQ(bar().titleLabel().text(), "课程");
    EXPECT_TRUE(bar().leftButton().isHidden()) << "no back button at the root";
    // The page starts where the bar ends and takes the rest of the phone's 568 points.
    EXPECT_EQ(root->view().frame(), (ui::Rect{0, NavigationBar::kHeight, 320, 568 - NavigationBar::kHeight}));

    auto feedback = screen("Feedback");
    int sent = 0;
    auto send = BarButtonItem::withTitle("发送", [&](BarButtonItem&) { ++sent; });
    send->setEnabled(false);
    feedback->navigationItem().setRightBarButtonItem(send);
    nav->pushViewController(feedback, true);
    driver.advance(0.5);
    EXPECT_EQ(bar().titleLabel().text(), "Feedback");
    EXPECT_EQ(bar().leftButton().currentTitle(), "课程");
    EXPECT_FALSE(driver.tap(bar().rightButton())) << "a disabled item takes no tap";
    EXPECT_EQ(sent, 0);
    // The keyboard appearing enables the button: the bar follows at its next layout.
    send->setEnabled(true);
    driver.settle();
    EXPECT_TRUE(driver.tap(bar().rightButton()));
    EXPECT_EQ(sent, 1);

    // The back button pops through the controller. The 0.5 s lets the slide end, after which the
    // bar shows the root's title again.
    EXPECT_TRUE(driver.tap(bar().leftButton()));
    driver.advance(0.5);
    EXPECT_EQ(nav->topViewController(), root.get());
    EXPECT_EQ(bar().titleLabel().text(), "课程");
}

TEST_F(NavigationBarTest, BackTitlesLeftItemsAndTitleViews)
{
    // `set` changes one of the two screens before they go into the controller. An empty
    // `leftTitle` means that the left button is expected to be hidden.
    struct Case {
        const char* what;
        std::function<void(ui::ViewController& below, ui::ViewController& top)> set;
        bool backShown;
        std::string leftTitle;
    };
    const Case cases[] = {
        {"own back title", [](auto& below, auto&) { below.navigationItem().setBackTitle("上一页"); }, true, "上一页"},
        {"untitled screen below", [](auto& below, auto&) { below.navigationItem().setTitle(""); }, true,
         NavigationBar::kDefaultBackTitle},
        {"left item replaces back",
         [](auto&, auto& top) { top.navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("关闭", {})); },
         false, "关闭"},
        {"back hidden", [](auto&, auto& top) { top.navigationItem().setHidesBackButton(true); }, false, ""},
    };
    for (const auto& c : cases) {
        auto below = screen("列表"), top = screen("详情");
        c.set(*below, *top);
        // Replaces the whole stack, so a case inherits nothing from the screens of the one before.
        nav->setViewControllers({below, top}, false);
        driver.settle();
        // The same button serves the back title and a screen's own left item. With "关闭" it is
        // visible while `showsBackButton()` is false, so the two are checked apart.
        EXPECT_EQ(bar().showsBackButton(), c.backShown) << c.what;
        EXPECT_EQ(bar().leftButton().isHidden(), c.leftTitle.empty()) << c.what;
        if (!c.leftTitle.empty()) {
            EXPECT_EQ(bar().leftButton().currentTitle(), c.leftTitle) << c.what;
        }
    }
    // Set on the last case's top screen, which is already showing: the bar must take the view in
    // at its next layout, hide its own label and centre the view at 320 / 2 = 160.
    auto logo = ui::make<ui::Label>(ui::Rect{0, 0, 80, 30}, "Logo");
    nav->topViewController()->navigationItem().setTitleView(logo);
    driver.settle();
    EXPECT_EQ(logo->superview(), &bar());
    EXPECT_TRUE(bar().titleLabel().isHidden());
    EXPECT_EQ(logo->center(), (ui::Point{160, NavigationBar::kHeight / 2}));
}

// `bar().isHidden()` turns true only when the slide has ended. A screen pushed while the bar is
// away also gets all 568 points.
TEST_F(NavigationBarTest, HidingTheBarSlidesItAwayAndGivesTheScreenTheWholeHeight)
{
    nav->setNavigationBarHidden(true, true);
    driver.advance(0.1);
    EXPECT_FALSE(bar().isHidden()) << "still sliding";
    driver.advance(0.5);
    EXPECT_TRUE(bar().isHidden());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(root->view().frame(), (ui::Rect{0, 0, 320, 568}));
    auto next = screen("练习");
    nav->pushViewController(next, false);
    driver.advance(0.1);
    EXPECT_EQ(next->view().frame(), (ui::Rect{0, 0, 320, 568}));
    EXPECT_EQ(driver.findByText("练习"), nullptr) << "a hidden bar shows no title";

    // The bar returns with the title of the screen now on top, not with that of the screen it was
    // hidden over.
    nav->setNavigationBarHidden(false);
    driver.advance(0.1);
    EXPECT_FALSE(bar().isHidden());
    EXPECT_EQ(next->view().frame().minY(), NavigationBar::kHeight);
    EXPECT_NE(driver.findByText("练习"), nullptr);
}

// A screen that hides the bar whenever it comes into view, as the home screen does.
class BarHidingScreen : public ui::ViewController {
protected:
    void viewWillAppear(bool) override
    {
        // Runs in the middle of a pop, so the bar is hidden while the controller is still changing
        // screens. The pointer is checked because a screen may be outside a navigation controller.
        if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    }
};

TEST_F(NavigationBarTest, AScreenThatHidesTheBarAsItReturnsGetsTheWholeHeightBack)
{
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto home = std::make_shared<BarHidingScreen>();
        nav->setViewControllers({home}, false);
        driver.advance(0.5);
        ASSERT_EQ(home->view().frame(), (ui::Rect{0, 0, 320, 568}));
        // Shows the bar again before the push, so that the pop has a bar to hide as `home`
        // returns. Otherwise the page would have had the whole height all along and the last check
        // would prove nothing.
        nav->setNavigationBarHidden(false);
        nav->pushViewController(screen("课本"), animated);
        driver.advance(0.5);
        nav->popViewController(animated);
        driver.advance(0.5);
        EXPECT_EQ(nav->topViewController(), home.get());
        EXPECT_TRUE(nav->isNavigationBarHidden());
        EXPECT_EQ(home->view().frame(), (ui::Rect{0, 0, 320, 568})) << "no band of a bar that is gone";
    }
}

// A screen pushed again before its animated pop has ended keeps its container: its own "返回" item, which
// pops through it, still works (a shared list screen opened twice in a row).
TEST_F(NavigationBarTest, AScreenPushedAgainBeforeItsPopEndsKeepsItsBackButtonWorking)
{
    auto notices = screen("系统动态");
    // A plain pointer, because the screen owns its item and the item owns the block; a shared
    // pointer here would keep the screen alive through itself.
    ui::ViewController* self = notices.get();
    notices->navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("返回", [self](BarButtonItem&) {
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
    }));
    nav->pushViewController(notices, false);
    driver.settle();
    nav->popViewController(true);
    nav->pushViewController(notices, false);  // before the pop's slide has ended
    // Long enough for the interrupted slide to end. The end of the old pop must not take away the
    // container that the second push has given the screen.
    driver.advance(1);
    EXPECT_EQ(notices->navigationController(), nav.get());
    ASSERT_TRUE(driver.tap(bar().leftButton()));
    driver.advance(1);
    EXPECT_EQ(nav->topViewController(), root.get());
}

} // namespace

namespace navigationbartest {

// The kit's chrome as a device shows it: the bar's title and back button, an alert's box width and button.
struct ChromeLook {
    double barTitle, backTitle, alertWidth, alertButton;
};

// Measures the chrome on one device. The device is set before the controller and the alert are
// made, so both are built for it.
ChromeLook chromeOn(const ui::Device& device)
{
    testsupport::UiDriver driver; // puts the phone back at the end
    ui::Device::use(device);
    auto nav = std::make_shared<ui::NavigationController>(screen("课程"));
    driver.showRoot(nav);
    nav->pushViewController(screen("单词"), false);
    driver.advance(1);
    auto alert = ui::AlertView::make("提示", "请先在书架中下载并选择一课", "确定");
    alert->show();
    driver.advance(1);
    // Read while the alert is still up, and copied by value, because the controller, the alert and
    // the driver end with this function.
    const ChromeLook look{nav->navigationBar().titleLabel().font().size,
                          nav->navigationBar().leftButton().titleLabel().font().size, alert->box().frame().width(),
                          alert->button(0)->titleLabel().font().size};
    alert->dismissWithButtonIndex(0);
    driver.advance(1);
    return look;
}

// The phone's sizes are fixed, the tablet's are bounds relative to them: a bar title above 17 *
// 1.3 = 22.1, a back title above 16 * 1.3 = 20.8, and an alert between 270 * 1.4 = 378 and 768 *
// 0.6 = 460.8 points wide.
TEST(NavigationBarDeviceTest, ATabletShowsTheBarAndAlertsInALargerTypeAndAWiderBox)
{
    const ChromeLook phone = chromeOn(ui::Device::phone320x568());
    const ChromeLook tablet = chromeOn(ui::Device::tablet768x1024());
    EXPECT_EQ(phone.barTitle, 17);
    EXPECT_EQ(phone.backTitle, 16);
    EXPECT_EQ(phone.alertWidth, 270);
    EXPECT_GT(tablet.barTitle, phone.barTitle * 1.3);
    EXPECT_GT(tablet.backTitle, phone.backTitle * 1.3);
    EXPECT_GT(tablet.alertButton, phone.alertButton * 1.2);
    EXPECT_GT(tablet.alertWidth, phone.alertWidth * 1.4) << "a phone-sized alert box is lost on a tablet";
    EXPECT_LT(tablet.alertWidth, 768 * 0.6) << "and a screen-wide one is no alert";
}

// The back button under a screen titled `below`, on the device: its frame, its title's font, and the middle
// title's frame.
struct BackLook {
    ui::Rect back, title;
    ui::Font font;
    double barWidth;
};

// Pushes a second screen over one titled `below`, so that title becomes the back title, and
// measures both buttons' room once the bar is laid out.
BackLook backOn(const ui::Device& device, const std::string& below)
{
    testsupport::UiDriver driver(device);
    auto nav = std::make_shared<ui::NavigationController>(screen(below));
    driver.showRoot(nav);
    nav->pushViewController(screen("跟读"), false);
    driver.advance(1);
    NavigationBar& bar = nav->navigationBar();
    return {bar.leftButton().frame(), bar.titleLabel().frame(), bar.leftButton().titleLabel().font(),
            bar.bounds().width()};
}

TEST(NavigationBarDeviceTest, ATabletsBackButtonGrowsToItsTitleUpToAThirdOfTheBarAndTheTitleStaysCentred)
{
    const std::string longName = "英语三年级上册 Unit 1 Hello! 第一课 跟读与听写练习";
    for (const std::string& below : {std::string("返回"), std::string("英语三年级上册"), longName}) {
        SCOPED_TRACE(below);
        const BackLook look = backOn(ui::Device::tablet768x1024(), below);
        // Measured in the font that the button really uses, so the check follows the tablet's
        // larger type.
        const double text = ui::TextMetrics().lineSize(below, look.font).width;
        if (below != longName) {
            // The chevron takes part of the button's width; what remains must hold the whole
            // title. The long name is left out, as it is meant to reach the limit.
            EXPECT_GE(look.back.width() - NavigationBar::kBackChevronRoom, text) << "the back title is cut";
        }
        EXPECT_LE(look.back.width(), look.barWidth / 3 + 0.5) << "a long back title leaves room for the title";
        EXPECT_NEAR(look.title.midX(), look.barWidth / 2, 0.5);
        EXPECT_GE(look.title.minX(), look.back.maxX()) << "the title runs under the back button";
    }
    // The long name must fill the limit, not just stay under it: a third of a 768-point bar is
    // 256. The half point allows for rounding.
    const BackLook wide = backOn(ui::Device::tablet768x1024(), longName);
    EXPECT_NEAR(wide.back.width(), wide.barWidth / 3, 0.5);
    for (const std::string& below : {std::string("返回"), std::string("英语三年级上册")})
        EXPECT_EQ(backOn(ui::Device::phone320x568(), below).back.width(), 70) << "a phone's buttons keep one width";
}

// A screen whose item asks for a bar of its own height and title type has it while it is on top, its page below
// it; the screen under it gets the kit's bar back when it is popped, and a hidden bar keeps out of sight.
TEST_F(NavigationBarTest, AScreensOwnBarHeightAndTitleTypeHoldWhileItIsOnTop)
{
    auto tall = screen("我的好友");
    // Asks for a bar of 56 points, which leaves the page 568 - 56 = 512.
    tall->navigationItem().setBarStyle(56, ui::Font::boldSystem(32));
    nav->pushViewController(tall, true);
    driver.advance(0.5);
    EXPECT_EQ(bar().frame(), (ui::Rect{0, 0, 320, 56}));
    EXPECT_EQ(tall->view().frame(), (ui::Rect{0, 56, 320, 568 - 56}));
    EXPECT_EQ(bar().titleLabel().font(), ui::Font::boldSystem(32));
    EXPECT_EQ(bar().leftButton().frame().height(), 56) << "the back button fills the taller bar";

    // A taller bar has to move up by its own height. If it moved by the kit's usual height, its
    // lower edge would stay in sight.
    nav->setNavigationBarHidden(true);
    driver.advance(0.5);
    EXPECT_LE(bar().frame().maxY(), 0) << "the hidden bar stands wholly above the screen";
    nav->setNavigationBarHidden(false);
    driver.advance(0.5);
    EXPECT_EQ(bar().frame(), (ui::Rect{0, 0, 320, 56}));

    // The style belongs to the popped screen's item, so the kit's height, the root's frame and the
    // title font must all come back.
    nav->popViewController(true);
    driver.advance(0.5);
    EXPECT_EQ(bar().frame(), (ui::Rect{0, 0, 320, NavigationBar::kHeight}));
    EXPECT_EQ(root->view().frame(), (ui::Rect{0, NavigationBar::kHeight, 320, 568 - NavigationBar::kHeight}));
    EXPECT_EQ(bar().titleLabel().font(), ui::KitTypeSizes::navigationTitle());
}

// A title too long for the bar, a book's whole name, is shown whole inside the bar, shrunk on its line or on two
// lines, before its end is cut; a short one keeps one line in the bar's type.
TEST(NavigationBarDeviceTest, ABooksLongNameIsShownWholeInsideTheBarBeforeItIsCut)
{
    const std::pair<ui::Device, std::string> cases[] = {
        {ui::Device::phone320x568(), "人教版PEP小学英语三年级上册听力"},
        {ui::Device::tablet768x1024(), "外研版（三年级起点）小学英语三年级上册同步听力练习"}};
    for (const auto& [device, name] : cases) {
        SCOPED_TRACE(device.pixelSizeName());
        testsupport::UiDriver driver(device);
        auto below = screen("书架");
        auto nav = std::make_shared<ui::NavigationController>(below);
        driver.showRoot(nav);
        auto lessons = screen(name);
        // Gives the title a button on each side, so that it has less room than the bar's full
        // width.
        lessons->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("更多", {}));
        nav->pushViewController(lessons, false);
        driver.advance(1);
        const ui::Label& title = nav->navigationBar().titleLabel();
        const ui::FontMetrics& metrics = ui::FontMetrics::shared();
        const ui::Font full = ui::KitTypeSizes::navigationTitle();
        // Guards the case itself: a name that fitted on one line in full type would make the
        // checks below pass without testing anything.
        ASSERT_GT(metrics.widthOf(name, full), title.frame().width()) << "too long for one line";
        // The font after shrinking, not the one set on the label. Breaking the name in this font
        // at the label's width tells how many lines it really needs.
        const ui::Font shown = title.effectiveFont();
        const auto lines = metrics.breakLines(name, shown, title.frame().width()).size();
        EXPECT_LE(lines, static_cast<std::size_t>(title.numberOfLines())) << "shown whole";
        // The lines together must leave at least 4 points of the bar's height free, so a name on
        // two lines cannot touch both edges.
        EXPECT_LE(lines * metrics.lineHeight(shown), nav->navigationBar().bounds().height() - 4) << "inside the bar";
        if (!device.isTablet()) {
            EXPECT_EQ(title.numberOfLines(), 2) << "a phone's narrow bar wraps the name";
        }
        // Going back must also undo the wrapping: the short title has one line in the usual font
        // again.
        nav->popViewController(false);
        driver.advance(1);
        EXPECT_EQ(nav->navigationBar().titleLabel().numberOfLines(), 1);
        EXPECT_EQ(nav->navigationBar().titleLabel().font(), ui::KitTypeSizes::navigationTitle());
    }
}

} // namespace navigationbartest
