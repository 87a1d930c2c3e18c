// The hub as the IM service's listener, with clients of the in-process IM server: a pupil, a friend, a
// classmate and the notice sender. What the notices count, the sound, and what buddy events change.

#include "MessagingScreenTest.h"

#include "messaging/AccountDefaults.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/QMSideViewController.h"
#include "messaging/SideTableViewCell.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImService.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/im/InProcessImServer.h"

namespace messagingtest {
namespace hub_im_events_test {

// Runs the hub against real IM clients on an in-process server: the pupil's client is the shared
// one the hub listens to, and the others send messages and buddy events to it. Each test shows the
// hub first, lets the server deliver with settle(), usually advances the driver, and then reads
// the badges, the sound count, the sent record or the conversations. The fixture also counts the
// notifications that ask for a reload of the buddy list, which separates events that change the
// list from those that do not.
class HubImEventsTest : public MessagingScreenTest {
protected:
    HubImEventsTest()
    {
        // Members with initialisers are ready before the constructor's body runs, so `accounts`
        // and `imServer` can be used here although they are declared further down.
        for (const auto& [user, password] : accounts) imServer->addAccount(user, password);
        pupil = signedIn("school3_42");
        svc::ImClient::setShared(pupil);
        MessagingScreens::reloadNoticeLists();
        friendClient = signedIn("school3_2");
        buddyObserver_ = fnd::NotificationCenter::defaultCenter().addObserver("setUpBuddyList", nullptr,
                                                                             [this](const fnd::Notification&) { ++buddyListReloads; });
    }
    ~HubImEventsTest() override
    {
        // The callback captures `this`, so it must be gone before the fixture is.
        fnd::NotificationCenter::defaultCenter().removeObserver(buddyObserver_);
        svc::ImClient::setShared(im);
    }

    std::shared_ptr<svc::ImService> signedIn(const std::string& user)
    {
        auto client = svc::ImService::make(imServer->makeTransport());
        bool done = false;
        // A login that returns no info leaves `done` false, and the wait then fails the test. The
        // callback refers to a local, which stays alive because the function waits here. A user
        // missing from `accounts` makes at() throw.
        client->login(user, accounts.at(user), [&](auto info, auto) { done = info.has_value(); });
        EXPECT_TRUE(driver().runUntil([&] { return done; }));
        return client;
    }
    void showHub()
    {
        hub = std::make_shared<QMSideViewController>();
        showHome(hub);
        container->presentMenu(false);
        driver().advance(1);
    }
    // Without `ext` the message carries no keys and is plain chat text; the notice tests pass the
    // keys that mark its kind.
    static svc::ImMessage to(const std::string& chatter, const std::string& text, nlohmann::json ext = nullptr)
    {
        svc::ImMessage message;
        message.chatter = chatter;
        message.bodies = {svc::ImMessageBody::textBody(text)};
        message.ext = std::move(ext);
        return message;
    }
    std::string badge(int row)
    {
        // Reloading and laying out first makes the cell show the present count. An empty result
        // means either that the label is hidden or that the row has no such cell.
        hub->tableView().reloadData();
        hub->tableView().layoutIfNeeded();
        auto* cell = dynamic_cast<SideTableViewCell*>(hub->tableView().cellForRow({0, row}));
        return cell && !cell->unreadLable().isHidden() ? cell->unreadLable().text() : "";
    }
    void settle() { imServer->settle(loop()); }
    fnd::RunLoop& loop() { return env().loop(); }

    const std::map<std::string, std::string> accounts = {
        {"school3_42", "p-42"}, {"school3_2", "p-2"}, {"school3_9", "p-9"}, {"teacher_1", "t-1"}};
    std::shared_ptr<testsupport::InProcessImServer> imServer = testsupport::InProcessImServer::make();
    // Declared after the server, so the clients are released before the fixture lets go of it.
    std::shared_ptr<svc::ImService> pupil, friendClient;
    std::shared_ptr<QMSideViewController> hub;
    int buddyListReloads = 0;

private:
    fnd::ObserverToken buddyObserver_;
};

TEST_F(HubImEventsTest, NoticesFromTheNoticeSenderCountAndTheSameKeysFromAPupilAreChat)
{
    showHub();
    imServer->sendAs("teacher_1", to("school3_42", "Unit 3", {{"homework", "u3"}}));
    imServer->sendAs("teacher_1", to("school3_42", "Unit 2", {{"check", "Ms Li"}}));
    // The value is a string of JSON that breaks off, so the handling has to cope with a payload it
    // cannot parse. The four messages together leave three badges of 1.
    imServer->sendAs("teacher_1", to("school3_42", "", {{"pk", "{broken"}}));
    imServer->sendAs("teacher_1", to("school3_42", "hello"));
    settle();
    driver().advance(1);
    EXPECT_EQ(badge(QMSideViewController::kHomeworkRow), "1");
    EXPECT_EQ(badge(QMSideViewController::kMessagesRow), "1");
    EXPECT_EQ(badge(QMSideViewController::kSystemRow), "1");
    ASSERT_EQ(SystemAndTeacherReadViewController::shareController()->dataTeachersSource().rows().size(), 1u);

    // The keys are ones the notice sender used above, but the message comes from a pupil. The
    // sender decides: the message count goes from 1 to 2, while homework and the teacher's list
    // stay as they were.
    friendClient->sendMessage(to("school3_42", "me too", {{"homework", "u3"}, {"check", "Tom"}}));
    settle();
    driver().advance(1);
    EXPECT_EQ(badge(QMSideViewController::kMessagesRow), "2") << "a pupil's notice keys are chat";
    EXPECT_EQ(badge(QMSideViewController::kHomeworkRow), "1");
    EXPECT_EQ(SystemAndTeacherReadViewController::shareController()->dataTeachersSource().rows().size(), 1u);
}

TEST_F(HubImEventsTest, MessagesWhileActiveSoundAtMostEveryThreeSeconds)
{
    // The application has to be active before the first message, since this test is about the
    // sound played in that state.
    ui::Application::shared().launch();
    ui::Application::shared().becomeActive();
    showHub();
    friendClient->sendMessage(to("school3_42", "one"));
    settle();
    EXPECT_EQ(media().messageSoundCount(), 1);
    driver().advance(2);
    friendClient->sendMessage(to("school3_42", "two"));
    settle();
    EXPECT_EQ(media().messageSoundCount(), 1);
    driver().advance(1);
    // Two seconds and one more make three since the first sound. The silent second message did not
    // restart the interval; if it had, only one second would have passed and the count would still
    // be 1.
    friendClient->sendMessage(to("school3_42", "three"));
    settle();
    EXPECT_EQ(media().messageSoundCount(), 2);
}

TEST_F(HubImEventsTest, AFriendWhoRemovesThePupilLeavesTheSentRecordAndTheConversations)
{
    showHub();
    AccountDefaults::current().addSentRequest("school3_2");
    // The second name is there for comparison: the removal may take out only the friend who left.
    AccountDefaults::current().addSentRequest("school3_9");
    // Gives the pupil a conversation with this friend, without which its disappearance later would
    // prove nothing.
    friendClient->sendMessage(to("school3_42", "bye"));
    settle();
    ASSERT_EQ(pupil->loadAllConversations().size(), 1u);
    bool removed = false;
    friendClient->removeBuddy("school3_42", true, [&](auto) { removed = true; });
    settle();
    driver().advance(1);
    ASSERT_TRUE(removed);
    EXPECT_FALSE(AccountDefaults::current().hasSentRequest("school3_2"));
    EXPECT_TRUE(AccountDefaults::current().hasSentRequest("school3_9"));
    EXPECT_TRUE(pupil->loadAllConversations().empty());
    // One removal asks for exactly one reload of the buddy list.
    EXPECT_EQ(buddyListReloads, 1);
}

TEST_F(HubImEventsTest, ARefusalLeavesTheSentRecordWithoutThatPerson)
{
    showHub();
    auto classmate = signedIn("school3_9");
    bool asked = false;
    pupil->addBuddy("school3_9", "hi|Tom", [&](auto) { asked = true; });
    // Entered by hand because the request goes straight through the IM client and not through the
    // add-friend screen.
    AccountDefaults::current().addSentRequest("school3_9");
    // The request has to reach the classmate before it can be refused.
    settle();
    ASSERT_TRUE(asked);
    classmate->rejectBuddyRequest("school3_42", "no", [](auto) {});
    settle();
    driver().advance(1);
    EXPECT_FALSE(AccountDefaults::current().hasSentRequest("school3_9"));
    // A refusal changes the sent record but not who is a friend, so no reload of the buddy list is
    // asked for.
    EXPECT_EQ(buddyListReloads, 0);
}

}  // namespace hub_im_events_test
} // namespace messagingtest
