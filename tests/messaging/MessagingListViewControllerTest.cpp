// The list-screen base of the messaging people screens: the school's replies heard only while the screen is
// shown, the progress HUD gone when it leaves, the offline view over the table with the empty-list view
// hidden, and the reload button that shows the rows again once the host answers.

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/MessagingListViewController.h"
#include "messaging/NetworkConnectedView.h"
#include "messaging/NullDataView.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "support/ScreenTest.h"

#include <algorithm>

namespace messaging_list_view_controller_test {

// The smallest list: its rows as texts (none while the offline view covers it), and the request types it
// heard of.
class RowsScreen : public MessagingListViewController {
public:
    RowsScreen() : MessagingListViewController({}, "空空如也") {}

    std::vector<std::string> rows;
    std::vector<int> heard;
    int tidyUps = 0;

    using MessagingListViewController::showHud;

    int numberOfRows(ui::TableView&, int) override
    {
        return networkConnectedView() ? 0 : static_cast<int>(rows.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath path) override
    {
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->textLabel().setText(rows.at(static_cast<std::size_t>(path.row)));
        return cell;
    }
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject&) override { heard.push_back(type); }
    void requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&) override
    {
        heard.push_back(type);
    }

protected:
    void tidyUpAtDisappearance() override { ++tidyUps; }
};

class MessagingListViewControllerTest : public testsupport::ScreenTest {
protected:
    ~MessagingListViewControllerTest() override { net::Reachability::setFixedAnswer(std::nullopt); }

    bool heardFriends(const RowsScreen& screen) const
    {
        return std::count(screen.heard.begin(), screen.heard.end(), kRequestTypeShowMyFriends) > 0;
    }
    std::size_t offlineViews() { return driver().findAll<NetworkConnectedView>().size(); }
};

TEST_F(MessagingListViewControllerTest, RepliesReachTheScreenWhileShownAndTheHudGoesWhenItLeaves)
{
    net::Reachability::setFixedAnswer(true);
    auto screen = std::make_shared<RowsScreen>();
    auto navigation = driver().showInNavigation(std::make_shared<ui::ViewController>());
    navigation->pushViewController(screen, false);
    driver().settle();

    RequestManager::sharedRequestManager()->showMyFriends();
    ASSERT_TRUE(driver().runUntil([&] { return heardFriends(*screen); }));

    screen->showHud("加载中...", &screen->tableView());
    ASSERT_NE(driver().hud(), nullptr);
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(driver().hud(), nullptr) << "the HUD leaves with the screen";
    EXPECT_EQ(screen->tidyUps, 1);

    screen->heard.clear();
    auto witness = std::make_shared<RowsScreen>(); // shown, so it hears the same reply
    navigation->pushViewController(witness, false);
    driver().settle();
    RequestManager::sharedRequestManager()->showMyFriends();
    ASSERT_TRUE(driver().runUntil([&] { return heardFriends(*witness); }));
    EXPECT_FALSE(heardFriends(*screen)) << "a screen that left hears no more replies";
}

TEST_F(MessagingListViewControllerTest, OfflineTheTableIsCoveredWithoutTheEmptyViewAndTheReloadShowsTheRows)
{
    net::Reachability::setFixedAnswer(true);
    auto screen = std::make_shared<RowsScreen>();
    driver().showInNavigation(screen);
    driver().settle();
    ASSERT_EQ(offlineViews(), 0u);
    EXPECT_EQ(screen->nullDataView().text(), "空空如也");
    screen->nullDataView().show(true); // as a screen does for its empty list

    // What the base's probe does when the host does not answer.
    net::Reachability::setFixedAnswer(false);
    screen->didConnectionStateChanged();
    ASSERT_EQ(offlineViews(), 1u);
    EXPECT_EQ(screen->networkConnectedView()->frame(), screen->tableView().frame());
    EXPECT_TRUE(screen->nullDataView().isHidden());

    // Still unreachable: one offline view, no rows.
    screen->rows = {"Lucy", "Tom"};
    driver().tap("重新加载");
    driver().settle();
    EXPECT_EQ(offlineViews(), 1u);
    EXPECT_EQ(driver().findByText("Lucy"), nullptr);

    net::Reachability::setFixedAnswer(true);
    driver().tap("重新加载");
    driver().settle();
    EXPECT_EQ(offlineViews(), 0u);
    EXPECT_NE(driver().findByText("Lucy"), nullptr);
    EXPECT_NE(driver().findByText("Tom"), nullptr);
    EXPECT_TRUE(missingPictures().empty());
}

} // namespace messaging_list_view_controller_test
