// The messaging screens' title bars: on a tablet each screen pushed from a plain screen shows the chat's 56-point
// bar with its bold 32-point title, its page below it, and the plain screen has the kit's bar again once the
// messaging screen is popped; on a phone the screens keep the kit's 44-point bar and title type.

#include "MessagingScreenTest.h"

#include "messaging/AddNewFriendViewController.h"
#include "messaging/ApplyFriendViewController.h"
#include "messaging/EditSignatureViewController.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/MineFriendViewController.h"
#include "messaging/MineMessageViewController.h"
#include "messaging/PersonalViewController.h"
#include "messaging/chat/ChatTitleBar.h"
#include "platform/ui/KitTypeSizes.h"
#include "support/DeviceScope.h"

#include <functional>

namespace messagingtest {
namespace tablet_title_bars_test {

struct Screen {
    const char* name;
    std::function<std::shared_ptr<ui::ViewController>()> make;
};

const Screen kScreens[] = {
    {"mood editor", [] { return std::make_shared<EditSignatureViewController>("EditSignatureViewController"); }},
    {"challenges", [] { return MineChallengeViewController::shareController(); }},
    {"friend requests", [] { return ApplyFriendViewController::shareController(); }},
    {"friends", [] { return std::make_shared<MineFriendViewController>(); }},
    {"add a friend", [] { return std::make_shared<AddNewFriendViewController>(); }},
    {"a friend's page", [] { return std::make_shared<PersonalViewController>(); }},
    {"conversations", [] { return std::make_shared<MineMessageViewController>(); }},
};

class TabletTitleBarsTest : public MessagingScreenTest {
protected:
    // Pushes the screen over a plain one; the bar's height, its title's type and the page's top, then the plain
    // screen's bar height after the pop.
    struct Seen {
        double bar, pageTop, afterPop;
        ui::Font title;
    };
    Seen pushAndPop(const Screen& screen)
    {
        auto plain = std::make_shared<ui::ViewController>();
        plain->setTitle("plain");
        show(plain);
        auto messaging = screen.make();
        navigation->pushViewController(messaging, true);
        driver().advance(1);
        ui::NavigationBar& bar = navigation->navigationBar();
        Seen seen{bar.frame().height(), messaging->view().frame().minY(), 0, bar.titleLabel().font()};
        navigation->popViewController(true);
        driver().advance(1);
        seen.afterPop = bar.frame().height();
        EXPECT_EQ(plain->view().frame().minY(), seen.afterPop) << screen.name;
        return seen;
    }
};

TEST_F(TabletTitleBarsTest, OnATabletEachScreenHasTheChatsBarAndTitleType)
{
    testsupport::DeviceScope tablet(ui::Device::tablet768x1024());
    for (const Screen& screen : kScreens) {
        const Seen seen = pushAndPop(screen);
        EXPECT_DOUBLE_EQ(seen.bar, 56) << screen.name;
        EXPECT_DOUBLE_EQ(seen.bar, ChatTitleBar::height()) << screen.name;
        EXPECT_DOUBLE_EQ(seen.pageTop, 56) << screen.name << ": the page starts below the bar";
        EXPECT_TRUE(seen.title.bold) << screen.name;
        EXPECT_GE(seen.title.size, 32) << screen.name;
        EXPECT_EQ(seen.title, ChatTitleBar::titleFont()) << screen.name;
        EXPECT_DOUBLE_EQ(seen.afterPop, ui::NavigationBar::kHeight) << screen.name;
    }
}

TEST_F(TabletTitleBarsTest, OnAPhoneTheScreensKeepTheKitsBar)
{
    for (const Screen& screen : kScreens) {
        const Seen seen = pushAndPop(screen);
        EXPECT_DOUBLE_EQ(seen.bar, ui::NavigationBar::kHeight) << screen.name;
        EXPECT_DOUBLE_EQ(seen.pageTop, ui::NavigationBar::kHeight) << screen.name;
        EXPECT_EQ(seen.title, ui::KitTypeSizes::navigationTitle()) << screen.name;
    }
}

} // namespace tablet_title_bars_test
} // namespace messagingtest
