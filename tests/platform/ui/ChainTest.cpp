/*
 * Runs a small application through a UiDriver and checks which object hears an event, and in what
 * order. Router events and key presses enter at a view and climb the responder chain until a
 * screen handles them. Life cycle calls go from the application to its delegate and to
 * notification observers, and named actions go from a layout's button to its owner. Timed effects
 * are checked after the driver has advanced its clock. Several cases touch process-wide objects,
 * such as the default notification center and the storage home root, and undo their changes there
 * before returning.
 */
#include "LifeCycleRecorder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/ViewAnimator.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using ui::Rect;
using Log = std::vector<std::string>;

namespace chain_test {

// A screen that handles one router event and passes the others on.
class RoutingController : public ui::ViewController {
public:
    Log heard;
    void routerEvent(const std::string& name, const ui::UserInfo& info) override
    {
        // Returning without calling the base ends the event's climb. The entry "id" must be
        // present and hold exactly a std::string: at() throws on a missing key and any_cast on
        // another type.
        if (name == "play") {
            heard.push_back(name + ":" + std::any_cast<std::string>(info.at("id")));
            return;
        }
        ui::ViewController::routerEvent(name, info);
    }
};

// A witness in the middle of the chain: it records the name and still calls the base, so the event
// goes on to the screen. Without that base call the screen would hear nothing.
class RoutingView : public ui::View {
public:
    using ui::View::View;
    Log heard;
    void routerEvent(const std::string& name, const ui::UserInfo& info) override
    {
        heard.push_back(name);
        ui::View::routerEvent(name, info);
    }
};

TEST(ResponderChainTest, EventsRiseFromViewThroughSuperviewsToTheScreenAndItsContainers)
{
    testsupport::UiDriver ui;
    auto screen = std::make_shared<RoutingController>();
    auto nav = ui.showInNavigation(screen);
    auto cell = ui::make<RoutingView>(Rect{0, 0, 100, 40});
    auto button = ui::make<ui::Button>(Rect{0, 0, 40, 40});
    cell->addSubview(button);
    screen->view().addSubview(cell);

    // The id is wrapped in std::string because a bare literal would be stored as a const char*,
    // and the screen's any_cast would then throw.
    button->routerEvent("play", {{"id", std::string("42")}});
    EXPECT_EQ(cell->heard, Log{"play"});
    EXPECT_EQ(screen->heard, Log{"play:42"});

    // An event nobody handles travels on to the window and the application without harm.
    button->routerEvent("unknown", {});
    EXPECT_EQ(screen->heard.size(), 1u);
    // These links are the path the event took: a screen's root view leads to the screen, the
    // screen to its container's view, and the window to the application.
    EXPECT_EQ(screen->view().nextResponder(), screen.get());
    EXPECT_EQ(screen->nextResponder(), &nav->view());
    EXPECT_EQ(ui.window().nextResponder(), &ui.app());
}

TEST(ResponderChainTest, KeyPressesGoToTheFirstResponderAndUpTheChain)
{
    // Accepts every key, so the climb ends here. Return is pressed with empty text, hence the
    // fixed word in the log instead of k.text.
    struct KeyScreen : ui::ViewController {
        Log keys;
        bool handleKey(const ui::KeyPress& k) override
        {
            keys.push_back(k.key == ui::KeyPress::Key::Return ? "return" : k.text);
            return true;
        }
    };
    // Agrees to take focus but has no key handling of its own, so a key sent to it has to climb to
    // KeyScreen to be recorded.
    struct Focusable : ui::View {
        using ui::View::View;
        bool canBecomeFirstResponder() const override { return true; }
    };
    testsupport::UiDriver ui;
    auto screen = std::make_shared<KeyScreen>();
    ui.showRoot(screen);
    auto field = ui::make<Focusable>(Rect{0, 0, 100, 30});
    screen->view().addSubview(field);
    // The screen would accept the key, but without a first responder there is no place for it to
    // enter the chain, so the driver reports it as unhandled.
    EXPECT_FALSE(ui.pressKey({ui::KeyPress::Key::Return, {}})) << "no first responder";
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(ui.pressKey({ui::KeyPress::Key::Character, "a"}));
    EXPECT_TRUE(ui.pressKey({ui::KeyPress::Key::Return, {}}));
    EXPECT_EQ(screen->keys, (Log{"a", "return"}));
    field->removeFromSuperview();
    EXPECT_EQ(ui::Responder::firstResponder(), nullptr) << "a view leaving the window resigns";
}

TEST(SideMenuTest, OpeningShrinksTheContentAndMenuAppearsOnlyWhenShown)
{
    testsupport::UiDriver ui;
    auto log = std::make_shared<Log>();
    auto menu = std::make_shared<uitest::RecordingController>("menu", log);
    auto home = std::make_shared<uitest::RecordingController>("home", log);
    auto side = std::make_shared<ui::SideMenuController>(menu, home);
    ui.showRoot(side);
    EXPECT_EQ(ui.sideMenu(), side.get());
    EXPECT_EQ(ui.topController(), home.get());
    // Both controllers load their views at once, but only the content gets appearance calls. The
    // menu has to wait for presentMenu.
    EXPECT_EQ(*log, (Log{"menu.load", "home.load", "home.willAppear", "home.didAppear"}));
    log->clear();

    side->presentMenu(true);
    // Only the "will" half is sent at the start. The "did" half needs the clock to run through the
    // whole animation duration.
    EXPECT_EQ(*log, (Log{"menu.willAppear+"}));
    ui.advance(ui::SideMenuController::kAnimationDuration);
    EXPECT_EQ(log->back(), "menu.didAppear+");
    EXPECT_TRUE(side->isMenuVisible());
    EXPECT_EQ(home->view().transform(), ui::AffineTransform::scale(0.75, 0.75));
    // The centre lies 55 points beyond the right edge of a 320-point screen. Content 320 wide
    // shrinks to 240, so its left edge stands at 375 - 120 = 255 and a 65-point strip stays in
    // view.
    EXPECT_EQ(home->view().center().x, 320 + 55);

    log->clear();
    auto other = std::make_shared<uitest::RecordingController>("other", log);
    side->setContentViewController(other, true);
    ui.advance(ui::SideMenuController::kAnimationDuration);
    // Replacing the content while the menu is open also closes the menu. The new screen loads
    // first, then come all the "will" calls, then all the "did" calls, each group in the order old
    // content, new content, menu.
    EXPECT_EQ(*log, (Log{"other.load", "home.willDisappear", "other.willAppear", "menu.willDisappear+",
                         "home.didDisappear", "other.didAppear", "menu.didDisappear+"}));
    EXPECT_FALSE(side->isMenuVisible());
    EXPECT_EQ(other->view().transform(), ui::AffineTransform::identity());
    EXPECT_EQ(side->contentViewController(), other.get());
}

TEST(ApplicationTest, LifeCycleEventsReachTheDelegateAndTheNotificationCentre)
{
    // Logs every call in one list, so the order between different callbacks can be compared. URLs
    // are logged as they arrive.
    struct Delegate : ui::ApplicationDelegate {
        Log calls;
        bool didFinishLaunching(ui::Application&) override { calls.push_back("launch"); return true; }
        void willResignActive(ui::Application&) override { calls.push_back("resign"); }
        void didEnterBackground(ui::Application&) override { calls.push_back("background"); }
        void willEnterForeground(ui::Application&) override { calls.push_back("foreground"); }
        void didBecomeActive(ui::Application&) override { calls.push_back("active"); }
        void willTerminate(ui::Application&) override { calls.push_back("terminate"); }
        bool openURL(ui::Application&, const std::string& url) override { calls.push_back(url); return true; }
    };
    testsupport::UiDriver ui;
    auto delegate = std::make_shared<Delegate>();
    ui.app().setDelegate(delegate);
    int activeNotes = 0;
    // The block captures a local counter by reference while the default center outlives this test,
    // so the observer has to be removed before the function ends.
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::notifications::kApplicationDidBecomeActive, nullptr, [&](const fnd::Notification&) { ++activeNotes; });
    ui.app().launch();
    // One call to the application gives two delegate calls: going to the background sends resign
    // and then background, coming back sends foreground and then active.
    ui.app().enterBackground();
    ui.app().enterForeground();
    ui.app().becomeActive(); // already active: nothing
    EXPECT_TRUE(ui.app().handleOpenURL("wx123://pay"));
    ui.app().terminate();
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(delegate->calls, (Log{"launch", "active", "resign", "background", "foreground", "active",
                                    "wx123://pay", "terminate"}));
    // One note comes from launch and one from the return to the foreground. The extra becomeActive
    // adds none.
    EXPECT_EQ(activeNotes, 2);

    ui.app().openURL("https://example.org/help");
    ui.app().requestExit();
    // Only the address the application itself opened is listed. The one passed to handleOpenURL
    // went to the delegate instead.
    EXPECT_EQ(ui.app().openedURLs(), Log{"https://example.org/help"});
    EXPECT_TRUE(ui.app().exitRequested());
}

TEST(ApplicationTest, LocalNotificationsAndTheBadgeAreTheSharedCentres)
{
    testsupport::UiDriver ui;
    TempDir home("parlora-ui-home");
    // The home root is a process-wide setting, so it points at a temporary folder for this test
    // and is cleared at the end, while the folder object is still alive.
    fnd::StorageFolders::setHomeRoot(home.path());

    auto notifications = ui.app().localNotifications();
    EXPECT_EQ(notifications, svc::LocalNotificationCenter::shared());
    svc::LocalNotification reminder;
    reminder.fireDate = fnd::Date{ui.clock().now() + 3600};
    reminder.repeatInterval = svc::LocalNotification::Repeat::Daily;
    reminder.alertBody = "该练习英语啦";
    notifications->scheduleLocalNotification(reminder);
    // Scheduled through one handle and read through a fresh one, which shows that both reach the
    // same centre.
    ASSERT_EQ(ui.app().localNotifications()->scheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(ui.app().localNotifications()->scheduledLocalNotifications()[0].alertBody, "该练习英语啦");
    notifications->cancelAllLocalNotifications();
    EXPECT_TRUE(ui.app().localNotifications()->scheduledLocalNotifications().empty());
    notifications->setApplicationIconBadgeNumber(3);
    EXPECT_EQ(ui.app().localNotifications()->applicationIconBadgeNumber(), 3);

    fnd::StorageFolders::setHomeRoot({});
}

TEST(LayoutRegistryTest, NamedLayoutsBuildOutletsAndConnectActionsByName)
{
    // The builder runs for a particular owner and the button's block keeps a reference to it, so
    // the button must not be pressed after that controller is gone.
    ui::LayoutRegistry::shared().add("DemoLayout", [](ui::ViewController& owner) {
        auto root = ui::make<ui::View>(Rect{0, 0, 320, 568});
        auto button = ui::make<ui::Button>(Rect{10, 10, 100, 40});
        button->setName("typeOne");
        button->setTag(1);
        button->addTarget([&owner](ui::Control& c) { owner.invokeAction("typeAction:", &c); }, ui::TouchUpInside);
        root->addSubview(button);
        return root;
    });
    testsupport::UiDriver ui;
    auto screen = std::make_shared<ui::ViewController>("DemoLayout");
    int pressedTag = 0;
    // The string must match the one used in the builder exactly, colon included. It is looked up
    // when the button is pressed, so the action has to be set before the tap.
    screen->setAction("typeAction:", [&](ui::View* sender) { pressedTag = sender->tag(); });
    ui.showRoot(screen);
    ui::View* outlet = ui.findByName("typeOne");
    ASSERT_NE(outlet, nullptr);
    EXPECT_TRUE(outlet->isDescendantOf(&screen->view()));
    EXPECT_TRUE(ui.tap(*outlet));
    // The tag set in the builder comes back through the sender, so the action received the very
    // button that was tapped.
    EXPECT_EQ(pressedTag, 1);
    EXPECT_FALSE(screen->invokeAction("missing:", nullptr));
}

TEST(EditMenuTest, ChoosingAnItemRunsItAndCloses)
{
    testsupport::UiDriver ui;
    auto bubble = ui::make<ui::View>(Rect{50, 100, 200, 60});
    ui.window().addSubview(bubble);
    Log chosen;
    // The rectangle is given in the bubble's own coordinates, (0,0,200,60). The menu reports it in
    // window coordinates, shifted by the bubble's origin to (50,100,200,60).
    ui::EditMenu::shared().show({{"复制", [&] { chosen.push_back("copy"); }}, {"删除", [&] { chosen.push_back("delete"); }}},
                                bubble->bounds(), bubble.get());
    EXPECT_EQ(ui::EditMenu::shared().titles(), (Log{"复制", "删除"}));
    EXPECT_EQ(ui::EditMenu::shared().targetRect(), (Rect{50, 100, 200, 60}));
    // An unknown title returns false and leaves the menu open, as the next choice still succeeds.
    // After a valid choice the menu is closed, and even a title it used to have is refused.
    EXPECT_FALSE(ui::EditMenu::shared().choose("转发"));
    EXPECT_TRUE(ui::EditMenu::shared().choose("删除"));
    EXPECT_EQ(chosen, Log{"delete"});
    EXPECT_FALSE(ui::EditMenu::shared().isVisible());
    EXPECT_FALSE(ui::EditMenu::shared().choose("复制"));
}

TEST(DriverTest, AdvancesToTheNextEventAndDumpsTheTree)
{
    testsupport::UiDriver ui;
    auto screen = std::make_shared<ui::ViewController>();
    ui.showRoot(screen);
    auto label = ui::make<ui::Label>(Rect{0, 0, 100, 20}, "你好");
    label->setTag(5);
    screen->view().addSubview(label);
    bool fired = false;
    ui::mainclock::after(3.0, [&] { fired = true; });
    // Jumps the clock to the timer due in 3 seconds and runs it. The second call returns false
    // because nothing else is waiting.
    EXPECT_TRUE(ui.advanceToNextEvent());
    EXPECT_TRUE(fired);
    EXPECT_FALSE(ui.advanceToNextEvent());
    EXPECT_EQ(ui.findByTag(5), label.get());
    EXPECT_EQ(ui.findByText("你好"), label.get());
    EXPECT_EQ(ui.find<ui::Label>(), label.get());
    const std::string dump = ui.dumpTree();
    EXPECT_NE(dump.find("ui::Window"), std::string::npos) << dump;
    // The two leading spaces are the indentation of a nested view, so this checks the label's
    // place in the tree as well as its text, frame and tag.
    EXPECT_NE(dump.find("  ui::Label Label \"你好\" (0,0,100,20) tag=5"), std::string::npos) << dump;

    std::atomic<bool> arrived{false};
    // The worker only posts the block, and runUntil keeps the loop going until the block has run.
    // The worker is joined before the locals it refers to go out of scope.
    std::thread worker([&] { ui.loop().post([&] { arrived = true; }); });
    EXPECT_TRUE(ui.runUntil([&] { return arrived.load(); }));
    worker.join();
}

}  // namespace chain_test
