/*
 * Drives the kit's modal panels (alerts, action sheets, popups, HUDs, hints and the touch cover)
 * through a test driver that owns the window and a clock moved by hand. A test shows a panel,
 * presses or taps through the driver, and reads back the panel's state, frames or callbacks.
 * Fades, slides, timed closes and delayed hides move on in `advance`, so an expectation placed
 * before an advance checks the state in the middle of an animation. Alerts, sheets and hints are
 * found through shared lookups, not through the fixture, so the tests that loop over cases close
 * each panel before opening the next.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Hint.h"
#include "platform/ui/PopupView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TouchCover.h"
#include "platform/ui/ViewAnimator.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using ui::Rect;

namespace modal_test {

// Logs each callback as the event, the alert's tag and, where there is one, the button index, as
// in "clicked 8:0". Alerts that share the delegate write into one list, so the order of events
// between them can be compared too.
struct RecordingAlertDelegate : ui::AlertViewDelegate {
    std::vector<std::string> log;
    void alertWillPresent(ui::AlertView& a) override
    {
        // The alert must have laid out its message label before this call. Otherwise the height is
        // 0 and the restyling below is skipped.
        log.push_back("willPresent " + std::to_string(a.tag()));
        // Screens restyle tall labels before the alert shows.
        if (a.messageLabel().frame().height() > 0) a.messageLabel().setTextAlignment(ui::TextAlignment::Left);
    }
    void alertClickedButton(ui::AlertView& a, int i) override
    {
        log.push_back("clicked " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
    void alertWillDismiss(ui::AlertView& a, int i) override
    {
        log.push_back("willDismiss " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
    void alertDidDismiss(ui::AlertView& a, int i) override
    {
        log.push_back("dismissed " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
};

// Puts a plain controller in the driver's window before each test, which gives `topController()` a
// view to host HUDs and buttons.
class ModalTest : public ::testing::Test {
protected:
    ModalTest()
    {
        auto root = std::make_shared<ui::ViewController>();
        ui.showRoot(root);
    }
    testsupport::UiDriver ui;
};

// Two alerts are stacked and share one delegate, so the tag is what tells them apart. Closing the
// upper one brings the lower one back on top.
TEST_F(ModalTest, AlertsAnswerThroughTheDelegateByTagAndIndex)
{
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    // The cancel title takes index 0 and the other titles follow it, so "确定" is button 1 here.
    auto first = ui::AlertView::make("提示", "确定删除吗？", std::string("取消"), {"确定"});
    first->setTag(7);
    first->setDelegate(delegate);
    first->show();
    auto second = ui::AlertView::make("提示", "网络错误", std::string("确定"));
    second->setTag(8);
    second->setDelegate(delegate);
    second->show();

    ASSERT_EQ(ui.topAlert(), second.get()) << "the newest alert is on top";
    EXPECT_EQ(first->cancelButtonIndex(), 0);
    EXPECT_EQ(first->buttonTitle(1), "确定");
    EXPECT_EQ(second->messageLabel().textAlignment(), ui::TextAlignment::Left) << "restyled in willPresent";
    EXPECT_TRUE(ui.pressAlertButton(0));
    EXPECT_EQ(ui.topAlert(), first.get());
    EXPECT_EQ(delegate->log.back(), "willDismiss 8:0") << "did-dismiss waits for the fade, as on the platform";
    // Lets the first fade end, so that "dismissed 8:0" is logged before the next press. Without
    // this step it would come after "clicked 7:1" and the exact log below would not match.
    ui.advance(0.3);
    EXPECT_TRUE(ui.pressAlertButton(1));
    EXPECT_EQ(ui.topAlert(), nullptr);
    // A press with no alert up returns false and adds nothing to the log.
    EXPECT_FALSE(ui.pressAlertButton(0));
    ui.advance(0.3);
    EXPECT_EQ(delegate->log,
              (std::vector<std::string>{"willPresent 7", "willPresent 8", "clicked 8:0", "willDismiss 8:0",
                                        "dismissed 8:0", "clicked 7:1", "willDismiss 7:1", "dismissed 7:1"}));
}

// Without a cancel title the cancel index is -1 and the other buttons count from 0. "取消" is
// therefore an ordinary button with index 1, and the block has its answer before the clock moves.
TEST_F(ModalTest, AlertWithoutCancelNumbersOthersFromZeroAndAnswersABlock)
{
    auto alert = ui::AlertView::make("", "即将删除好友，是否确认？", std::nullopt, {"确认", "取消"});
    int answer = -1;
    alert->showWithCompletion([&](int i) { answer = i; });
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_TRUE(ui.tap("取消"));
    EXPECT_EQ(answer, 1);
    EXPECT_FALSE(alert->isVisible());
}

// Typing appends to what the field holds: "1380013" and then "8000" give "13800138000".
TEST_F(ModalTest, AlertTextFieldIsReadWhenAButtonIsPressed)
{
    auto alert = ui::AlertView::make("绑定手机", "请输入家长手机号", std::string("取消"), {"确定"});
    alert->setHasTextField(true);
    std::string entered;
    // The block reads the field itself, so the text must still be there when it runs. It captures
    // `alert` by reference: a copied pointer would let the alert's own block keep the alert alive.
    alert->showWithCompletion([&](int i) { if (i == 1) entered = alert->fieldText(); });
    EXPECT_TRUE(ui.typeInAlertField("1380013"));
    EXPECT_TRUE(ui.typeInAlertField("8000"));
    EXPECT_TRUE(ui.pressAlertButton(1));
    EXPECT_EQ(entered, "13800138000");
    EXPECT_FALSE(ui.typeInAlertField("x")) << "no alert left";
}

// An alert without buttons closes by time alone: it is still up at 1.4 s and gone at 1.5 s. The
// callback receives the alert, whose tag 204 can tell a caller which step comes next.
TEST_F(ModalTest, TimedHintsCloseOnTheClockAndHandTheirTagOn)
{
    int nextStep = 0;
    ui::AlertView::showTimed("请输入用户名", 1.5, 204, [&](ui::AlertView& a) { nextStep = a.tag(); });
    ASSERT_NE(ui.topAlert(), nullptr);
    EXPECT_EQ(ui.topAlert()->message(), "请输入用户名");
    EXPECT_EQ(ui.topAlert()->numberOfButtons(), 0);
    ui.advance(1.4);
    EXPECT_NE(ui.topAlert(), nullptr);
    ui.advance(0.1);
    EXPECT_EQ(ui.topAlert(), nullptr);
    EXPECT_EQ(nextStep, 204);
    EXPECT_EQ(ui.app().topmostWindow(), &ui.window()) << "the overlay window leaves with its last alert";
}

// Indices run destructive, others, cancel: "删除" 0, "微信" 1, "朋友圈" 2, "取消" 3. After a press
// `topSheet()` is null at once, with no clock step.
TEST_F(ModalTest, ActionSheetPutsDestructiveFirstAndCancelLast)
{
    auto sheet = ui::ActionSheet::make("分享", std::string("取消"), std::string("删除"), {"微信", "朋友圈"});
    sheet->setTag(3);
    int clicked = -1;
    sheet->onClick = [&](int i) { clicked = i; };
    sheet->show();
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->buttonTitle(2), "朋友圈");
    EXPECT_TRUE(ui.pressSheetButton(2));
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(ui::ActionSheet::topSheet(), nullptr);
}

// Two buttons stand side by side with cancel on the left; three or more form a column with cancel
// at the bottom. Cancel keeps index 0 in both layouts, so position and index differ in a column.
TEST_F(ModalTest, AlertButtonsStandWithCancelLastAndBoldAndHairlinesBetween)
{
    struct Case {
        std::vector<std::string> others;
        bool cancelLast;
    };
    for (const Case& c : {Case{{"重试"}, false}, Case{{"A", "B"}, true}, Case{{"A", "B", "C"}, true}}) {
        SCOPED_TRACE(c.others.size());
        auto alert = ui::AlertView::make("提示", "网络错误", std::string("取消"), c.others);
        alert->show();
        const auto frame = [&](int i) { return alert->button(i)->frame(); };
        // With "A" and "B" there are three buttons and `last` is 2, so the column reads 1, 2, 0
        // from top to bottom.
        const int last = alert->numberOfButtons() - 1;
        if (c.cancelLast) {
            EXPECT_GT(frame(0).minY(), frame(last).minY()) << "cancel at the bottom of the column";
            for (int i = 2; i <= last; ++i) EXPECT_GT(frame(i).minY(), frame(i - 1).minY());
        } else {
            EXPECT_LT(frame(0).minX(), frame(1).minX()) << "cancel on the left of the pair";
        }
        EXPECT_TRUE(alert->button(0)->titleLabel().font().bold);
        EXPECT_FALSE(alert->button(1)->titleLabel().font().bold);
        EXPECT_EQ(alert->button(1)->titleLabel().font().size, 17);
        int hairlines = 0;
        // Adds 1 for each view named "hairline". One line above the buttons plus one in each gap
        // equals the number of buttons: 2 for the pair, 3 and 4 for the columns.
        for (const auto& v : alert->box().subviews()) hairlines += v->name() == "hairline";
        EXPECT_EQ(hairlines, alert->numberOfButtons()) << "one above the buttons and one between each two";
        const ui::Rect box = alert->box().frame();
        // Edges must lie on whole or half points. An edge of 134.5 doubles to 269 and passes;
        // 134.25 doubles to 268.5 and fails.
        for (double edge : {box.minX(), box.minY(), box.height()}) EXPECT_DOUBLE_EQ(edge * 2, std::round(edge * 2));
        // Closed without animation, so the next case starts with this alert already gone.
        alert->dismissWithButtonIndex(0, false);
    }
}

// Button 0 is the destructive choice, 1 and 2 are the other choices and 3 is cancel. The choices
// touch each other, while cancel stands at least 8 points below them.
TEST_F(ModalTest, ActionSheetSetsCancelApartAndColoursTheDestructiveChoice)
{
    auto sheet = ui::ActionSheet::make("分享到", std::string("取消"), std::string("删除"), {"微信", "朋友圈"});
    sheet->show();
    const auto frame = [&](int i) { return sheet->button(i)->frame(); };
    EXPECT_DOUBLE_EQ(frame(1).minY(), frame(0).maxY()) << "choices follow each other";
    EXPECT_GE(frame(3).minY(), frame(2).maxY() + 8) << "cancel stands in a group of its own";
    EXPECT_EQ(sheet->button(0)->currentTitleColor(), ui::Color::rgb(255, 59, 48));
    EXPECT_TRUE(sheet->button(3)->titleLabel().font().bold);
    EXPECT_LT(sheet->titleLabel().font().size, 17);
    EXPECT_NE(sheet->titleLabel().textColor(), ui::Color::black());
    const double screen = ui::Device::current().screenSize().height;
    // The box's own frame holds the final place from the start; the animator's presentation frame
    // tells where it is during the slide. A larger `minY` there means the box is still lower on
    // the screen.
    ui.advance(0.05);
    EXPECT_GT(ui::ViewAnimator::shared().presentationFrame(sheet->box()).minY(), sheet->box().frame().minY())
        << "slides up on the clock";
    ui.advance(0.5);
    EXPECT_DOUBLE_EQ(sheet->box().frame().maxY(), screen);
    EXPECT_EQ(ui::ViewAnimator::shared().presentationFrame(sheet->box()), sheet->box().frame());
}

TEST_F(ModalTest, ActionSheetGroupsAreInsetAndRoundedAndATabletSheetIsPhoneWideInTheMiddle)
{
    // The phone comes first because the switch to the tablet is not undone inside the loop.
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        if (tablet) ui::Device::use(ui::Device::tablet768x1024()); // the driver puts the phone back at the end
        auto sheet = ui::ActionSheet::make("分享到", std::string("取消"), std::nullopt, {"微信", "朋友圈"});
        sheet->show();
        ui.advance(0.5);
        const ui::Rect screen = sheet->bounds(), box = sheet->box().frame();
        // The width is the same on both devices: centred, it spans x 8 to 312 on the 320-point
        // phone and 232 to 536 on the 768-point tablet.
        EXPECT_DOUBLE_EQ(box.width(), 304);
        EXPECT_DOUBLE_EQ(box.midX(), screen.midX());
        if (tablet) EXPECT_NEAR(box.midY(), screen.midY(), 1) << "not a 768-point strip along the bottom";
        else EXPECT_DOUBLE_EQ(box.maxY(), screen.maxY());
        std::vector<ui::Rect> groups;
        for (const auto& v : sheet->box().subviews())
            if (v->name() == "sheetGroup") {
                groups.push_back(v->frame());
                EXPECT_GT(v->layer().cornerRadius, 0);
            }
        ASSERT_EQ(groups.size(), 2u);
        // Sorted from top to bottom, so the test doesn't depend on the order of the subviews:
        // `groups[0]` holds the choices and `groups[1]` is cancel. With no destructive title,
        // cancel is button 2.
        std::sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.minY() < b.minY(); });
        EXPECT_LE(groups[0].maxY(), sheet->button(1)->frame().maxY());
        EXPECT_GE(groups[1].minY(), groups[0].maxY() + 8) << "cancel apart";
        EXPECT_EQ(groups[1], sheet->button(2)->frame());
        EXPECT_LT(box.height() - groups[1].maxY(), 10) << "a margin below the cancel group";
        EXPECT_GT(box.height() - groups[1].maxY(), 0);
        sheet->dismissWithButtonIndex(2, false);
    }
}

// A pressed sheet loses its superview at once, so lookups no longer find it, while the application
// lists it among the leaving views until its slide ends.
TEST_F(ModalTest, ClosedPanelsLeaveTheOverlayAtOnceAndArePaintedOnlyWhileTheyAnimateOut)
{
    auto sheet = ui::ActionSheet::make("分享到", std::string("取消"), std::nullopt, {"微信"});
    sheet->show();
    ui.advance(0.5);
    // Taken before the press as the resting place against which the slide down is measured.
    const ui::Rect shown = sheet->box().frame();
    EXPECT_TRUE(ui.pressSheetButton(0));
    EXPECT_EQ(ui::ActionSheet::topSheet(), nullptr);
    EXPECT_EQ(sheet->superview(), nullptr);
    ASSERT_EQ(ui::Application::shared().leavingViews(), std::vector<ui::View*>{sheet.get()});
    ui.advance(0.1);
    EXPECT_GT(ui::ViewAnimator::shared().presentationFrame(sheet->box()).minY(), shown.minY()) << "slides down";
    // Together with the 0.1 s above this makes 0.3 s, by which time the slide is over and the list
    // is empty.
    ui.advance(0.2);
    EXPECT_TRUE(ui::Application::shared().leavingViews().empty());

    auto quiet = ui::AlertView::make("提示", "", std::string("确定"));
    quiet->show();
    quiet->dismissWithButtonIndex(0, false);
    EXPECT_TRUE(ui::Application::shared().leavingViews().empty()) << "not animated: gone at once";
}

TEST_F(ModalTest, HudHidesAfterItsDelayAndTellsWhenItIsGone)
{
    ui::View& host = ui.topController()->view();
    auto button = ui::make<ui::Button>(Rect{10, 10, 100, 40});
    host.addSubview(button);
    auto hud = ui::ProgressHUD::show(&host);
    hud->setLabelText("正在加载");
    // The offset is larger than the phone's height of 568, yet the HUD's frame must still fill the
    // host and its text must still be found.
    hud->setOffset(0, -600);
    ui.settle();
    ASSERT_EQ(ui.hud(), hud.get());
    EXPECT_EQ(hud->frame(), host.bounds());
    EXPECT_NE(ui.findByText("正在加载"), nullptr);
    EXPECT_FALSE(ui.tap(*button)) << "the HUD covers its host";
    bool hidden = false;
    hud->onHidden = [&] { hidden = true; };
    // The delay counts from this call: the HUD is still there at 1.9 s, and by 2.0 s `onHidden`
    // has run, although the hide is animated.
    hud->hide(true, 2.0);
    ui.advance(1.9);
    EXPECT_FALSE(hud->wasHidden());
    ui.advance(0.1);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(ui.hud(), nullptr);

    // This HUD takes the area from y 64 down to 568. Hiding it without animation marks it hidden
    // before the clock moves.
    auto region = ui::ProgressHUD::show(&host, ui::ProgressHUD::Mode::Text, Rect{0, 64, 320, 504});
    EXPECT_EQ(region->frame().minY(), 64) << "a HUD may cover only the area below a bar";
    region->hide(false);
    EXPECT_TRUE(region->wasHidden());
}

TEST_F(ModalTest, HudRunsTimedStepsThenHides)
{
    auto hud = ui::ProgressHUD::show(&ui.topController()->view());
    hud->minimumSize = {128, 128};
    hud->setLabelText("正在清除缓存");
    std::vector<std::string> log;
    hud->onHidden = [&] { log.push_back("hidden"); };
    // Each step pairs an action with the time to wait after it. "clear" runs on the next loop
    // turn, "done" at 1.0 s, and the hide follows at 2.0 s, so the last step's wait counts too.
    hud->runSteps({{[&](ui::ProgressHUD&) { log.push_back("clear"); }, 1.0},
                   {[&](ui::ProgressHUD& h) {
                        h.setMode(ui::ProgressHUD::Mode::CustomView);
                        h.setLabelText("清除成功");
                        log.push_back("done");
                    },
                    1.0}});
    EXPECT_TRUE(log.empty()) << "steps start on the next loop turn";
    ui.settle();
    EXPECT_EQ(log, std::vector<std::string>{"clear"});
    ui.advance(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"clear", "done"}));
    EXPECT_EQ(hud->labelText(), "清除成功");
    ui.advance(0.9);
    EXPECT_FALSE(hud->wasHidden());
    ui.advance(0.1);
    EXPECT_EQ(log.back(), "hidden");
}

// `visibleHints()` lists what is on screen now, while the driver's `hints()` keeps the texts that
// were shown, so a closed hint can still be checked.
TEST_F(ModalTest, HintsAreLoggedAndCloseThemselves)
{
    ui::Hint::show("保存成功", 1.0);
    EXPECT_EQ(ui.hints(), std::vector<std::string>{"保存成功"});
    EXPECT_EQ(ui::Hint::visibleHints().size(), 1u);
    ui.advance(1.0);
    EXPECT_TRUE(ui::Hint::visibleHints().empty());
    EXPECT_EQ(ui.hints().size(), 1u) << "the log keeps what was shown";
}

// The second hint comes 0.2 s into the first one's 1.5 s. The first must leave the visible list at
// once but stay in the log.
TEST_F(ModalTest, ANewHintReplacesTheOneStillShowing)
{
    ui::Hint::show("开始下载", 1.5);
    ui.advance(0.2);
    ui::Hint::show("下载失败，请重试", 1.5);
    const auto visible = ui::Hint::visibleHints();
    ASSERT_EQ(visible.size(), 1u) << "two hints stacked over each other";
    EXPECT_EQ(visible.front()->text(), "下载失败，请重试");
    EXPECT_EQ(ui.hints(), (std::vector<std::string>{"开始下载", "下载失败，请重试"}));
    ui.advance(1.5);
    EXPECT_TRUE(ui::Hint::visibleHints().empty());
}

// The panel spans x 60 to 260 and y 200 to 350, so a tap at (10, 10) lands outside it.
// `onOutsideTap` runs at the tap, and the popup leaves its superview only after the fade.
TEST_F(ModalTest, PopupClosesOnOutsideTapOnlyAndCompletionRunsAfterTheFade)
{
    auto panel = ui::make<ui::View>(Rect{60, 200, 200, 150});
    auto popup = ui::PopupView::make(panel);
    int outside = 0;
    popup->onOutsideTap = [&] { ++outside; };
    popup->show(nullptr, true);
    ui.advance(0.3);
    EXPECT_TRUE(ui.tap(*panel));
    EXPECT_EQ(outside, 0) << "taps on the panel stay with the panel";
    EXPECT_TRUE(ui.tapAt({10, 10}));
    EXPECT_EQ(outside, 1);
    EXPECT_NE(popup->superview(), nullptr) << "removed only when the fade ends";
    ui.advance(0.3);
    EXPECT_EQ(popup->superview(), nullptr);
}

// `cover()` takes no host view, and the block lasts until `uncover()`. One press at the end shows
// that the earlier tap never reached the button.
TEST_F(ModalTest, TouchCoverBlocksEverythingUntilRemoved)
{
    auto button = ui::make<ui::Button>(Rect{10, 10, 100, 40});
    int presses = 0;
    button->addTarget([&](ui::Control&) { ++presses; }, ui::TouchUpInside);
    ui.topController()->view().addSubview(button);
    auto cover = ui::TouchCover::cover();
    EXPECT_FALSE(ui.tap(*button));
    cover->uncover();
    EXPECT_TRUE(ui.tap(*button));
    EXPECT_EQ(presses, 1);
}

}  // namespace modal_test
