// The messaging screen base: the grey page, the appearance probe on the configured host, the offline view
// laid once and removed by a reload that finds the host, answers that come after the screen has left.

#include "core/HexColor.h"
#include "messaging/BFBaseViewController.h"
#include "messaging/NetworkConnectedDelegate.h"
#include "messaging/NetworkConnectedView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"
#include "support/ScreenTest.h"

namespace b_f_base_view_controller_test {

// The smallest screen with an offline view: it covers its page and counts the reloads.
class OfflineScreen : public BFBaseViewController, public NetworkConnectedDelegate {
public:
    int reloads = 0;
    int stateChanges = 0;

    void didConnectionStateChanged() override
    {
        ++stateChanges;
        coverWithNetworkConnectedView(view().bounds());
    }
    void reloadButtonClicked() override
    {
        reloadWhenReachable([this] { ++reloads; });
    }
};

class BFBaseViewControllerTest : public testsupport::ScreenTest {
protected:
    ~BFBaseViewControllerTest() override { net::Reachability::setFixedAnswer(std::nullopt); }

    std::size_t offlineViews() { return driver().findAll<NetworkConnectedView>().size(); }
};

TEST_F(BFBaseViewControllerTest, HexColorReadsTheGreyOfTheMessagingPages)
{
    const ui::Color grey = HexColor::colorWithHexString("#e8e8e8");
    EXPECT_DOUBLE_EQ(grey.r, 232 / 255.0);
    EXPECT_DOUBLE_EQ(grey.g, 232 / 255.0);
    EXPECT_DOUBLE_EQ(grey.b, 232 / 255.0);
    EXPECT_DOUBLE_EQ(grey.a, 1);
}

TEST_F(BFBaseViewControllerTest, OfflineViewComesOnceAndGoesWhenTheReloadFindsTheHost)
{
    net::Reachability::setFixedAnswer(false);
    auto screen = std::make_shared<OfflineScreen>();
    driver().showInNavigation(screen);
    driver().settle();
    ASSERT_EQ(offlineViews(), 1u);
    EXPECT_TRUE(driver().findByText("无网络"));
    EXPECT_EQ(screen->view().backgroundColor(), HexColor::colorWithHexString("#e8e8e8"));

    // A second failure (the reload with the host still down) keeps the one view.
    driver().tap("重新加载");
    driver().settle();
    EXPECT_EQ(screen->stateChanges, 2);
    EXPECT_EQ(offlineViews(), 1u);
    EXPECT_EQ(screen->reloads, 0);

    net::Reachability::setFixedAnswer(true);
    driver().tap("重新加载");
    driver().settle();
    EXPECT_EQ(offlineViews(), 0u);
    EXPECT_EQ(screen->networkConnectedView(), nullptr);
    EXPECT_EQ(screen->reloads, 1);
    EXPECT_TRUE(missingPictures().empty());
}

TEST_F(BFBaseViewControllerTest, AnAnswerAfterTheScreenLeftIsIgnored)
{
    net::Reachability::setFixedAnswer(false);
    auto screen = std::make_shared<OfflineScreen>();
    auto navigation = driver().showInNavigation(std::make_shared<ui::ViewController>());
    navigation->pushViewController(screen, false);
    // The screen leaves before the loop delivers the probe's answer.
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(screen->stateChanges, 0);
    EXPECT_EQ(offlineViews(), 0u);
}

TEST_F(BFBaseViewControllerTest, ReachableHostLeavesThePageAlone)
{
    net::Reachability::setFixedAnswer(true);
    auto screen = std::make_shared<OfflineScreen>();
    driver().showInNavigation(screen);
    driver().settle();
    EXPECT_EQ(screen->stateChanges, 0);
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    EXPECT_TRUE(driver().app().isStatusBarHidden());
}

TEST_F(BFBaseViewControllerTest, PlainUserIdIsThePartAfterTheUnderscore)
{
    const std::pair<const char*, const char*> cases[] = {{"12_345", "345"}, {"parlora_1001", "1001"}, {"1001", "1001"},
                                                         {"a_b_c", "b_c"}, {"", ""}};
    for (const auto& [name, plain] : cases) EXPECT_EQ(BFBaseViewController::plainUserId(name), plain) << name;
}

}  // namespace b_f_base_view_controller_test
