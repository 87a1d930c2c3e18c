/*
 * Drives two pop-ups with real taps: a list of texts to choose from and a board with a time
 * picker. Each test puts a pop-up on the fixture's screen, touches it through the UI driver and
 * then looks at two things, whether it has left its superview and what the shared delegate
 * recorded. The list goes at once when a row is chosen, while the time board slides, so the tests
 * move the clock on after showing and after closing it.
 */
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/MyPickView.h"
#include "platform/ui/evkit/SelectionView.h"
#include "support/TableDriver.h"

#include <gtest/gtest.h>

namespace popup_selection_test {

// One recorder serves both pop-ups. It appends, so a test can also see that nothing was reported
// or that something came twice.
struct Chosen : SelectionViewDelegate, MyPickViewDelegate {
    std::vector<std::pair<std::string, int>> items;
    std::vector<std::string> values;
    void didSelectItem(const std::string& text, int index) override { items.emplace_back(text, index); }
    void didSelectValue(const std::string& value) override { values.push_back(value); }
};

class PopupSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { ui.showRoot(screen); }

    testsupport::UiDriver ui;
    testsupport::TableDriver tables{ui};
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<Chosen> chosen = std::make_shared<Chosen>();
};

TEST_F(PopupSelectionTest, ChoosingTheThirdRowClosesTheListAndReportsIt)
{
    auto list = SelectionView::make({"Book A", "Book B", "Book C"});
    list->setDelegate(chosen);
    screen->view().addSubview(list);
    ui.settle();
    // The list is inset by 35 points on each side of the 320 × 568 screen, which gives 250 × 498.
    EXPECT_EQ(list->tableView().frame(), (ui::Rect{35, 35, 320 - 70, 568 - 70}));
    EXPECT_EQ(list->tableView().rectForRow({0, 2}).height(), 44);
    EXPECT_EQ(list->tableView().cellForRow({0, 2})->reuseIdentifier(), "myCell");
    ASSERT_TRUE(tables.selectRow(list->tableView(), {0, 2}));
    EXPECT_EQ(list->superview(), nullptr);
    EXPECT_EQ(chosen->items, (std::vector<std::pair<std::string, int>>{{"Book C", 2}}));
}

TEST_F(PopupSelectionTest, TappingOutsideTheListClosesItWithoutAChoice)
{
    auto list = SelectionView::make({"Book A"});
    list->setDelegate(chosen);
    screen->view().addSubview(list);
    // The point (10, 10) lies outside the list's inset of 35 but still on the pop-up, which
    // therefore gets the tap.
    ASSERT_TRUE(ui.tapAt({10, 10}));
    EXPECT_EQ(list->superview(), nullptr);
    EXPECT_TRUE(chosen->items.empty());
}

TEST_F(PopupSelectionTest, TabletListIsInsetBy100WithTallerRows)
{
    // The device must be switched before the list is made, since the list is not added to a view
    // here and its frame is checked right away: 768 - 200 by 1024 - 200.
    ui::Device::use(ui::Device::tablet768x1024());  // the driver puts the phone back at the end
    auto list = SelectionView::make({"a"});
    EXPECT_EQ(list->tableView().frame(), (ui::Rect{100, 100, 568, 824}));
    // The list stands in no window, so the test loads the rows itself before it measures one.
    list->tableView().reloadData();
    EXPECT_EQ(list->tableView().rectForRow({0, 0}).height(), 60);
}

TEST_F(PopupSelectionTest, TimePopupReportsTheTimeOnTheTwentyFourHourClock)
{
    // The second time has an hour below ten, to show that it is padded to two digits.
    for (const auto& [hour, minute, text] : {std::tuple{19, 5, "19:05"}, {7, 5, "07:05"}}) {
        auto pick = MyPickView::make();
        pick->setDelegate(chosen);
        pick->showInView(screen->view());
        EXPECT_EQ(pick->board().frame(), (ui::Rect{0, 568 - 200, 320, 200}));
        ui.advance(0.2);
        auto* picker = dynamic_cast<ui::TimePicker*>(pick->viewWithTag(MyPickView::kPickerTag));
        ASSERT_NE(picker, nullptr);
        ui.pickTime(*picker, hour, minute);
        ASSERT_TRUE(ui.tap("确定"));
        // The value is reported with the tap itself, before the board has gone. `chosen` gathers
        // the values of both rounds, so the last one belongs to this round.
        EXPECT_EQ(chosen->values.back(), text);
        EXPECT_NE(pick->superview(), nullptr);  // the board slides away first
        ui.advance(0.1);
        EXPECT_EQ(pick->superview(), nullptr);
    }
}

TEST_F(PopupSelectionTest, TimePopupClosesOnTheBackdropOrCancelWithoutReporting)
{
    auto pick = MyPickView::make();
    pick->setDelegate(chosen);
    pick->showInView(screen->view());
    ui.advance(0.2);
    // The board's top edge is at 568 - 200 = 368, so this tap lands on the backdrop above it.
    ASSERT_TRUE(ui.tapAt({10, 10}));
    ui.advance(0.1);
    EXPECT_EQ(pick->superview(), nullptr);

    auto other = MyPickView::make();
    // The plain delegate type can be made as it is, so its report has a default that may be left
    // as it stands.
    other->setDelegate(std::make_shared<MyPickViewDelegate>());  // lacks the report: confirming just closes
    other->showInView(screen->view());
    ui.advance(0.2);
    ASSERT_TRUE(ui.tap(other->confirmButton()));
    ui.advance(0.1);
    EXPECT_EQ(other->superview(), nullptr);
    EXPECT_TRUE(chosen->values.empty());
}

TEST_F(PopupSelectionTest, TimePopupStandsOnTheBottomOfAViewBelowABarAndItsRowsTakeTheirTaps)
{
    // A screen's view below a 44-point bar, as a navigation stack places it: the pop-up covers that view,
    // the board stands on its bottom edge (the screen's), and a tap two rows below the band moves two rows.
    auto below = std::make_shared<ui::View>(ui::Rect{0, 44, 320, 568 - 44});
    screen->view().addSubview(below);
    auto pick = MyPickView::make();
    pick->setDelegate(chosen);
    // A fixed start makes the result predictable: from 20:00, two rows further on the minute wheel
    // is 20:02.
    pick->picker().setTime(20, 0);
    pick->showInView(*below);
    ui.advance(0.2);
    EXPECT_EQ(pick->frame(), below->bounds());
    // The frame is in the coordinates of the view below the bar: 324 there is 368 on the screen,
    // and 200 points more reach the bottom at 568.
    EXPECT_EQ(pick->board().frame(), (ui::Rect{0, 568 - 44 - 200, 320, 200}));
    EXPECT_EQ(pick->board().convertRectTo(pick->board().bounds(), nullptr).maxY(), 568) << "whole on the screen";
    ui::TimePicker& picker = pick->picker();
    const ui::Point band = picker.convertPointTo(picker.selectionBand().center(), nullptr);
    EXPECT_EQ(picker.convertRectTo(picker.bounds(), nullptr).maxY(), 568);
    const ui::PickerView& minutes = picker.minuteWheel();
    const double minuteX = minutes.convertPointTo(minutes.bounds().center(), nullptr).x;
    // The x comes from the minute wheel and the y from the selection band, both in window
    // coordinates, so the tap falls on the minutes two rows below the chosen one.
    ASSERT_TRUE(ui.tapAt({minuteX, band.y + 2 * ui::PickerView::rowHeight()}));
    // The wheel needs time to roll to the tapped row before the time is confirmed.
    ui.advance(1);
    ASSERT_TRUE(ui.tap("确定"));
    EXPECT_EQ(chosen->values, (std::vector<std::string>{"20:02"}));
}

}  // namespace popup_selection_test
