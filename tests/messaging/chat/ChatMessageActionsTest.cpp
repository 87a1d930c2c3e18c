// What a tap on a chat row does: challenge actions by the stored record with the refusal's guard and
// alerts, voice play, stop and switch with the played mark, and links.

#include "messaging/chat/ChatMessageActions.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "messaging/chat/ChatScreenFixture.h"
#include "messaging/chat/MessageReadManager.h"
#include "messaging/chat/RefuseChallengeViewController.h"
#include "platform/ui/Application.h"
#include "vocabulary/ShouYeViewController.h"

namespace chattest {
namespace chat_message_actions_test {

// Drives a chat row's actions on an opened chat screen and reads the outcome from the navigation
// stack, the alerts and the requests the test server received. challengeRow puts a record in the
// notice store and then a challenge message in the chat, raise hands the resulting model to the
// screen as a router event, and top gives the screen that ended up in front. The voice test calls
// the shared MessageReadManager directly, so which message is playing carries over from one call
// to the next.
class ChatActionsTest : public ChatScreenTest {
protected:
    // A waiting challenge in the notice sender's chat, stored with `storedResult`.
    std::shared_ptr<MessageModel> challengeRow(int storedResult)
    {
        NoticeRecord record;
        record.id = "88";
        record.content = {{"pkId", "88"}, {"result", storedResult}, {"fromName", "lucy"}, {"toName", kAccount}};
        // Assigning replaces the whole list, so repeated calls within one test still leave a
        // single record with id 88.
        notices->contents[NoticeStore::Kind::ReceivedChallenges] = {record};
        open(kSystem, 0);
        // The message's own payload says -2 whatever storedResult is. A screen that differs from
        // the -2 case therefore proves that the stored record decided.
        noticeSays("pk", challengeExt(-2));
        EXPECT_TRUE(driver().runUntil([&] { return lastModel() != nullptr; }));
        return lastModel();
    }
    void raise(const char* event, const std::shared_ptr<MessageModel>& model)
    {
        chat->routerEvent(event, {{kMessageKey, model}});
        driver().advance(1);
    }
    ui::ViewController* top() { return navigation->viewControllers().back().get(); }
};

TEST_F(ChatActionsTest, ChallengeActionsFollowTheStoredResult)
{
    struct Case {
        int stored;
        const char* event;
        const char* screen; // "refuse", "result", "hub"
    };
    // Both the stored result and the event matter: 3 opens the refusal on Begin but the result on
    // CheckIn.
    const std::vector<Case> cases = {
        {3, kRouterEvenPKBubbleBeginChallengeEventName, "refuse"},
        {-3, kRouterEvenPKBubbleRefuseChallengeEventName, "refuse"},
        {3, kRouterEvenPKBubbleCheckInChallengeEventName, "result"},
        {1, kRouterEvenPKBubbleBeginChallengeEventName, "result"},
        {0, kRouterEvenPKBubbleRefuseChallengeEventName, "result"},
        {-2, kRouterEvenPKBubbleBeginChallengeEventName, "hub"},
        {5, kRouterEvenPKBubbleCheckInChallengeEventName, "result"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + c.event);
        const auto model = challengeRow(c.stored);
        raise(c.event, model);
        if (std::string(c.screen) == "hub") {
            EXPECT_NE(dynamic_cast<ShouYeViewController*>(top()), nullptr);
        } else {
            // One controller class serves both the refusal and the result, and isRefuse tells them
            // apart.
            auto* screen = dynamic_cast<RefuseChallengeViewController*>(top());
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->isRefuse(), std::string(c.screen) == "refuse");
            EXPECT_EQ(screen->entity().id, "88");
        }
        // Holds for the Refuse events on -3 and 0 too: a challenge that is no longer waiting sends
        // no refusal.
        EXPECT_TRUE(sent("getInviteResult").empty());
    }
}

TEST_F(ChatActionsTest, ARefusalIsSentOnceWhileInFlightAndAgainAfterAFailure)
{
    const auto model = challengeRow(-2);
    // The HTTP status is 200, so the failure is reported by the body alone.
    server().setReply("getInviteResult", {200, R"({"status":"0","result":0})"});
    raise(kRouterEvenPKBubbleRefuseChallengeEventName, model);
    raise(kRouterEvenPKBubbleRefuseChallengeEventName, model);
    ASSERT_TRUE(waitForSent("getInviteResult"));
    ASSERT_TRUE(driver().runUntil([&] { return driver().topAlert() != nullptr; }));
    // Counted after the alert, when the first request has been answered, so a second one sent
    // meanwhile would show up here.
    EXPECT_EQ(sent("getInviteResult").size(), 1u);
    EXPECT_EQ(sent("getInviteResult")[0].paras, nlohmann::json::array({"1", "88"}));
    EXPECT_NE(driver().findByText("拒绝拒绝挑战失败，请重新再试失败"), nullptr);
    driver().pressAlertButton(0);

    server().setReply("getInviteResult", {200, R"({"status":"1","result":1})"});
    raise(kRouterEvenPKBubbleRefuseChallengeEventName, model);
    // Sent requests accumulate over the test, so the retry is the second one.
    ASSERT_TRUE(waitForSent("getInviteResult", 2));
    ASSERT_TRUE(driver().runUntil([&] { return dynamic_cast<RefuseChallengeViewController*>(top()) != nullptr; }));
    EXPECT_TRUE(dynamic_cast<RefuseChallengeViewController*>(top())->isRefuse());
}

TEST_F(ChatActionsTest, AVoiceTapPlaysASecondStopsAndAnotherSwitchesAndThePlayedMarkIsStored)
{
    open(kLucy, 0);
    auto voice = [&](const std::string& id) {
        auto model = std::make_shared<MessageModel>();
        model->type = 5;
        model->messageId = id;
        model->message.messageId = id;
        // Starts as an empty object so that the comparison below sees nothing but the mark the
        // reader writes.
        model->message.ext = nlohmann::json::object();
        return model;
    };
    auto& reader = MessageReadManager::defaultManager();
    const auto first = voice("v1"), second = voice("v2");
    EXPECT_TRUE(reader.prepareMessageAudioModel(first, {}));
    EXPECT_TRUE(first->isPlaying);
    EXPECT_TRUE(first->isPlayed);
    EXPECT_EQ(first->message.ext, (nlohmann::json{{"isPlayed", true}}));
    EXPECT_TRUE(reader.prepareMessageAudioModel(second, {}));
    EXPECT_FALSE(first->isPlaying);
    EXPECT_TRUE(second->isPlaying);
    // Tapping the message that is already playing stops it, and false tells the caller there is
    // nothing to play.
    EXPECT_FALSE(reader.prepareMessageAudioModel(second, {}));
    EXPECT_FALSE(second->isPlaying);
    EXPECT_EQ(reader.stopMessageAudioModel(), nullptr);
    auto text = std::make_shared<MessageModel>();
    text->type = 1;
    bool called = false;
    // A model that is not a voice message also gives false, and its callback is not run.
    EXPECT_FALSE(reader.prepareMessageAudioModel(text, [&](auto, auto) { called = true; }));
    EXPECT_FALSE(called);
}

TEST_F(ChatActionsTest, OnlyHttpAndHttpsLinksOpen)
{
    EXPECT_FALSE(ChatMessageActions::openLink("mailto:lucy@example.com"));
    EXPECT_FALSE(ChatMessageActions::openLink("file:///etc/passwd"));
    EXPECT_FALSE(ChatMessageActions::openLink("javascript:alert(1)"));
    // The opened addresses accumulate in the shared application, so the check compares with the
    // count before.
    const auto before = ui::Application::shared().openedURLs().size();
    // The capital letters show that the scheme is matched without regard to case.
    ChatMessageActions::openLink("HTTPS://example.com/a");
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), before + 1);
}

}  // namespace chat_message_actions_test
} // namespace chattest
