/*
 * Checks the EVTabBar on its own and then as part of an EVTabBarController. A tap on an item
 * reaches the bar, which updates its selection and tells its delegate the index. In the controller
 * that index decides which screen is shown, and the shared log proves the order of the appearance
 * calls. ChildScreen also records which controller its screen was given.
 */
#include "LifeCycleRecorder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/evkit/EVTabBarChild.h"
#include "platform/ui/evkit/EVTabBarController.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace e_v_tab_bar_test {

struct Taps : EVTabBarDelegate {
    std::vector<int> indices;
    void tabBarDidSelectTabAtIndex(EVTabBar&, int index) override { indices.push_back(index); }
};

struct ChildScreen : uitest::RecordingController, EVTabBarChild {
    using RecordingController::RecordingController;
    // A plain pointer that owns nothing, used only to compare against the controller under test.
    EVTabBarController* tabs = nullptr;
    void setEvTabBarController(EVTabBarController* controller) override { tabs = controller; }
};

// Items are 64 points wide and stand side by side, so five of them exactly fill the 320-point bar.
// Each call creates new items, even for the same count.
EVTabBar::Items makeItems(int count)
{
    EVTabBar::Items items;
    for (int i = 0; i < count; ++i) {
        auto item = EVTabBarItem::itemWithNormalImage(ui::Image::named("tab" + std::to_string(i) + ".png", {64, 44}),
                                                      ui::Image::named("tab" + std::to_string(i) + "_on.png", {64, 44}));
        item->setFrame({64.0 * i, 0, 64, 44});
        items.push_back(item);
    }
    return items;
}

TEST(EVTabBarTest, ItemsTakeTurnsAndPositionsTwoAndThreeSelectNothing)
{
    testsupport::UiDriver ui;
    auto bar = ui::make<EVTabBar>();
    auto taps = std::make_shared<Taps>();
    bar->setDelegate(taps);
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 320, 44}));
    const auto items = makeItems(5);
    // Selects the first item and reports index 0 straight away, so the delegate has to be set
    // before this call to hear of it.
    bar->setTabBarItems(items);
    ui.window().addSubview(bar);
    EXPECT_EQ(bar->selectedItem(), items[0].get());
    // The selected item is hidden and comes back when another is chosen.
    EXPECT_TRUE(items[0]->isHidden());
    EXPECT_FALSE(items[1]->isHidden());

    ASSERT_TRUE(ui.tap(*items[1]));
    EXPECT_EQ(bar->selectedItem(), items[1].get());
    EXPECT_TRUE(items[1]->isHidden());
    EXPECT_FALSE(items[0]->isHidden());
    EXPECT_FALSE(items[0]->isSelected());

    // Position 2 is reported to the delegate, but the selection stays where it was. That is why
    // the indices contain 2 although item 1 remains selected until item 4 is tapped.
    ASSERT_TRUE(ui.tap(*items[2]));
    EXPECT_EQ(bar->selectedItem(), items[1].get());
    ASSERT_TRUE(ui.tap(*items[4]));
    EXPECT_EQ(bar->selectedItem(), items[4].get());
    EXPECT_EQ(taps->indices, (std::vector<int>{0, 1, 2, 4}));  // the first item is selected as items arrive

    bar->setTabBarItems(items);  // the same array again: nothing changes
    EXPECT_EQ(bar->selectedItem(), items[4].get());
    // An empty normal image gives no item at all, so callers have to expect null.
    EXPECT_EQ(EVTabBarItem::itemWithNormalImage(ui::Image{}, ui::Image::named("x.png")), nullptr);
}

TEST(EVTabBarTest, AnimatedReplacementFadesTheOldItemsOut)
{
    testsupport::UiDriver ui;
    auto bar = ui::make<EVTabBar>(ui::Image::named("bar.png", {320, 49}));
    EXPECT_DOUBLE_EQ(bar->frame().height(), 49);
    const auto first = makeItems(2), second = makeItems(2);
    bar->setTabBarItems(first);
    // The old items are disabled at once but stay in the bar while they fade. They leave it only
    // after the clock has moved on.
    bar->setItems(second, true);
    EXPECT_FALSE(first[0]->isEnabled());
    EXPECT_EQ(first[0]->superview(), bar.get());
    ui.advance(0.5);
    EXPECT_EQ(first[0]->superview(), nullptr);
    EXPECT_DOUBLE_EQ(second[1]->alpha(), 1);
    EXPECT_EQ(bar->selectedItem(), second[0].get());
}

TEST(EVTabBarTest, ControllerSwitchesScreensWithAppearanceAndPopsANavigationScreenToItsRoot)
{
    testsupport::UiDriver ui;
    auto log = std::make_shared<std::vector<std::string>>();
    auto tabs = std::make_shared<EVTabBarController>();
    auto a = std::make_shared<ChildScreen>("a", log);
    auto root = std::make_shared<ChildScreen>("root", log);
    auto nav = std::make_shared<ui::NavigationController>(root);
    tabs->setViewControllers({a, nav});
    EXPECT_EQ(a->tabs, tabs.get());
    // The screen inside the navigation controller is given the tab controller too, although only
    // the navigation controller was in the list.
    EXPECT_EQ(root->tabs, tabs.get());
    ui.showRoot(tabs);
    ASSERT_NE(tabs->tabBar(), nullptr);
    EXPECT_EQ(tabs->tabBar()->frame().maxY(), 568);
    EXPECT_EQ(tabs->contentView(), &a->view());
    // Giving the bar its items selects the first of them, so the log is cleared afterwards to hold
    // only what the tap causes.
    tabs->tabBar()->setTabBarItems(makeItems(2));
    log->clear();

    ASSERT_TRUE(ui.tap(*tabs->tabBar()->tabBarItems()[1]));
    EXPECT_EQ(tabs->selectedViewController(), nav.get());
    EXPECT_EQ(tabs->contentView(), &nav->view());
    // The second screen's view is loaded only now, on first use, and after the old screen was told
    // it is leaving.
    EXPECT_EQ(*log, (std::vector<std::string>{"a.willDisappear", "root.load", "root.willAppear", "a.didDisappear",
                                              "root.didAppear"}));

    nav->pushViewController(std::make_shared<ChildScreen>("deeper", log), false);
    ui.settle();
    // Calls the delegate method directly because the selected item is hidden and cannot be tapped.
    // Choosing the current index again takes its navigation controller back to the root, from two
    // screens to one.
    tabs->tabBarDidSelectTabAtIndex(*tabs->tabBar(), 1);
    ui.advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    tabs->tabBarDidSelectTabAtIndex(*tabs->tabBar(), 7);  // beyond the screens: ignored
    EXPECT_EQ(tabs->selectedViewController(), nav.get());
}

}  // namespace e_v_tab_bar_test
