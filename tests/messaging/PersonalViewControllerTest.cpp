// A friend's page: the profile of request 60, flowers with their overlay and the reload it brings, the chat
// action from the list and from the chat, the offline view below the title bar.

#include "FriendScreensFixture.h"

#include "messaging/ChatViewController.h"
#include "messaging/FlowerResultView.h"
#include "messaging/NetworkConnectedView.h"
#include "messaging/PersonalViewController.h"
#include "platform/ui/NavigationController.h"

namespace friendstest {
namespace personal_view_controller_test {

// Drives a friend's page on top of a chat with the same friend, against the fixture's scripted
// school server. open() builds both screens and a new navigation stack, pushes the page and
// returns once its own "personalMsg" request has gone out and the progress display is gone, so a
// test can read the labels straight away. The tests then compare labels, the parameters of
// recorded requests and the navigation stack. Replies made to fail before open() shape the first
// load; those changed later shape only the requests that follow.
class PersonalViewControllerTest : public FriendScreensFixture {
protected:
    std::shared_ptr<PersonalViewController> open(bool fromChat = false)
    {
        page = std::make_shared<PersonalViewController>();
        page->setUserId("parlora_1002");
        page->setUserName("Lucy");
        page->setIsComeFromeChat(fromChat);
        chat = std::make_shared<ChatViewController>("parlora_1002", false);
        navigation = driver().showInNavigation(chat);
        // A test may call open() twice, so the wait below compares with the count before the push.
        // Checking for a non-empty list would be met at once by the first page's request.
        const std::size_t asked = sent("personalMsg").size(); // before the page asks
        navigation->pushViewController(page, false);
        // Both conditions are needed: before the page asks there is no progress display either,
        // and a request that has gone out says nothing about its reply being shown.
        EXPECT_TRUE(waitFor([&] { return sent("personalMsg").size() > asked && !driver().hud(); }));
        settle();
        return page;
    }
    std::shared_ptr<PersonalViewController> page;
    std::shared_ptr<ChatViewController> chat;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(PersonalViewControllerTest, TheProfileFillsThePage)
{
    open();
    // The page is given "parlora_1002", but the school is asked with the part after the prefix.
    EXPECT_EQ(sent("personalMsg").back().paras.back(), "1002") << "the plain id";
    EXPECT_EQ(page->title(), "Lucy");
    EXPECT_EQ(page->userNameLable().text(), "Lucy");
    const std::pair<const char*, const char*> shown[] = {
        {"domainName", "Parlora"}, {"title", "三年级一班"}, {"time", "练习时间:90分钟"}, {"attention", "1"},
        {"fans", "2"}, {"awards", "3"}, {"flowers", "4"}, {"medals", "5"}, {"voices", "6"}};
    for (const auto& [key, text] : shown) EXPECT_EQ(page->profileLabel(key).text(), text) << key;
    EXPECT_TRUE(page->flowerView().isHidden());
    EXPECT_TRUE(missingPictures().empty());
}

TEST_F(PersonalViewControllerTest, FlowersShowTheirOverlayAndClosingItReloadsTheCount)
{
    open();
    // The profile starts at 4 flowers, so the first gift must bring 5 and the second 6. The second
    // round also shows that the overlay can be opened again after it was closed.
    for (const char* expected : {"5", "6"}) {
        driver().tap("送花");
        ASSERT_TRUE(waitFor([&] { return !page->flowerView().isHidden(); }));
        EXPECT_EQ(page->flowerView().sendFlowerLable().text(), "送花成功!");
        EXPECT_TRUE(page->flowerView().discriptionLable().isHidden());
        // The first advance lets the overlay finish appearing before its button is tapped, the
        // second lets it fade out after the tap.
        driver().advance(FlowerResultView::kFadeSeconds);
        driver().tap("确定");
        driver().advance(FlowerResultView::kFadeSeconds);
        ASSERT_TRUE(waitFor([&] { return page->profileLabel("flowers").text() == expected; }));
        EXPECT_TRUE(page->flowerView().isHidden());
    }
    EXPECT_EQ(kept("sendFlowers").size(), 2u);
    // The receiver goes last, again as the plain id.
    EXPECT_EQ(kept("sendFlowers")[0], json({"parlora", "demo", "1001", "1002"}));

    // A refusal shows the failure overlay; a failed request only a hint.
    server().setReply("sendFlowers", {200, R"({"result":0})"});
    driver().tap("送花");
    ASSERT_TRUE(waitFor([&] { return !page->flowerView().isHidden(); }));
    EXPECT_EQ(page->flowerView().sendFlowerLable().text(), "送花失败!");
    // The description label belongs to the failure overlay only; after a success it is hidden.
    EXPECT_FALSE(page->flowerView().discriptionLable().isHidden());
    driver().advance(FlowerResultView::kFadeSeconds);
    driver().tap("确定");
    driver().advance(FlowerResultView::kFadeSeconds);
    // Closing the failure overlay reloads the profile too. That reload has to end before the next
    // request is made to fail, or its progress display would overlap the next step.
    ASSERT_TRUE(waitFor([&] { return !driver().hud(); })) << "the profile reloaded";
    settle();
    failAction("sendFlowers");
    driver().tap("送花");
    ASSERT_TRUE(waitFor([&] { return hinted("送花失败，请检查网络"); }));
    EXPECT_TRUE(page->flowerView().isHidden());
}

TEST_F(PersonalViewControllerTest, TheChatActionOpensTheChatOrGoesBackToIt)
{
    // With the flag set the chat already lies below the page, so the action pops to it and leaves
    // one controller on the stack.
    open(true);
    driver().tap("聊天");
    settle();
    EXPECT_EQ(navigation->topViewController(), chat.get()) << "back to the chat it came from";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // The second open() replaces page, chat and navigation, so chat now means the new bottom
    // screen. Without the flag the action pushes another ChatViewController for the same friend,
    // hence the comparison by pointer.
    open(false);
    driver().tap("聊天");
    settle();
    auto* opened = dynamic_cast<ChatViewController*>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, chat.get());
    EXPECT_EQ(opened->chatter(), "parlora_1002");
    EXPECT_EQ(opened->title(), "Lucy");
}

TEST_F(PersonalViewControllerTest, AFailedProfileShowsTheOfflineViewBelowTheTitleBar)
{
    // Has to come before open(), because the page sends its request while it is being shown.
    failAction("personalMsg");
    open();
    ASSERT_EQ(driver().findAll<NetworkConnectedView>().size(), 1u);
    // A null target converts to window coordinates, so the origin can be compared with the title
    // bar's height whatever view holds the cover.
    const ui::Rect cover = driver().findAll<NetworkConnectedView>()[0]->convertRectTo(
        driver().findAll<NetworkConnectedView>()[0]->bounds(), nullptr);
    EXPECT_GE(cover.origin.y, 44) << "below the title bar";
    // The action must work again before the tap, since the button sends the request anew.
    restore("personalMsg");
    driver().tap("重新加载");
    ASSERT_TRUE(waitFor([&] { return driver().findAll<NetworkConnectedView>().empty(); }));
    EXPECT_EQ(page->profileLabel("flowers").text(), "4");
}

}  // namespace personal_view_controller_test
} // namespace friendstest
