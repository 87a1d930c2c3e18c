// The IM start-up: its order, a launch push payload shown first, the application events forwarded after
// their own notifications, and the events of the IM service routed into the notice lists.

#include "messaging/ApplyFriendViewController.h"
#include "messaging/ImStartUp.h"
#include "messaging/MessagingScreens.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/KitNotifications.h"
#include "support/FakeImClient.h"
#include "support/RecordingNoticeStore.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

namespace im_start_up_test {

// Puts a fake IM client and a recording notice store in the shared places and writes the client's
// calls and some notifications into one log. A single list lets a test compare the order between
// the two kinds.
class ImStartUpTest : public testsupport::ScreenTest {
protected:
    ImStartUpTest()
    {
        svc::ImClient::setShared(im);
        NoticeStore::setShared(store);
        im->onCall = [this](const std::string& call) { log.push_back(call); };
        token_ = fnd::NotificationCenter::defaultCenter().addObserver("", nullptr, [this](const fnd::Notification& note) {
            // Keeps only these four names, so that other notifications do not upset the exact
            // comparisons. User info is added as compact JSON, as in `posted
            // didConnectionStateChanged {"connectionState":2}`.
            if (note.name == "applicationDidEnterBackground" || note.name == "appWillEnterForeground" ||
                note.name == "didConnectionStateChanged" || note.name == "setupUntreatedApplyCount")
                log.push_back("posted " + note.name + (note.userInfo.is_null() ? "" : " " + note.userInfo.dump()));
        });
    }
    ~ImStartUpTest() override
    {
        // Goes first because the observer's callback captures this fixture and writes to its log.
        fnd::NotificationCenter::defaultCenter().removeObserver(token_);
        // Needs the fake to be the shared client still, so it comes before setShared(nullptr).
        svc::ImClient::shared().removeListener(ImStartUp::shared().get());
        MessagingScreens::clearNoticeLists();
        NoticeStore::setShared(nullptr);
        svc::ImClient::setShared(nullptr);
    }

    std::shared_ptr<testsupport::FakeImClient> im = std::make_shared<testsupport::FakeImClient>();
    std::shared_ptr<testsupport::RecordingNoticeStore> store = std::make_shared<testsupport::RecordingNoticeStore>();
    std::vector<std::string> log;

private:
    fnd::ObserverToken token_;
};

TEST_F(ImStartUpTest, ALaunchFromAPushShowsThePayloadBeforeTheServiceHearsOfAnything)
{
    bool alertBeforeService = false;
    // Replaces the fixture's hook but goes on filling the log. The log is empty only at the first
    // call, so the alert is looked for at that moment and not again.
    im->onCall = [&](const std::string& call) {
        if (log.empty()) alertBeforeService = ui::AlertView::topAlert() != nullptr;
        log.push_back(call);
    };
    const nlohmann::json payload = {{"aps", {{"alert", "作业"}}}};
    ImStartUp::shared()->start({{"remoteNotification", payload}});
    EXPECT_TRUE(alertBeforeService);
    ASSERT_NE(ui::AlertView::topAlert(), nullptr);
    EXPECT_EQ(ui::AlertView::topAlert()->title(), "推送内容");
    // The alert shows the whole payload as JSON indented by four spaces, while the launch entry in
    // the log below uses the compact form.
    EXPECT_EQ(ui::AlertView::topAlert()->message(), payload.dump(4));
    const std::vector<std::string> expected = {"register parlora#parlora chatdemoui", "autoFetchBuddyList on",
                                               "launch " + nlohmann::json{{"remoteNotification", payload}}.dump()};
    EXPECT_EQ(log, expected);
}

TEST_F(ImStartUpTest, ApplicationEventsReachTheServiceAfterTheirOwnNotifications)
{
    ImStartUp::shared()->start();
    ImStartUp::shared()->start(); // started twice: one listener, one set of forwards
    // These starts were given no launch options, so there is no payload to show.
    EXPECT_EQ(ui::AlertView::topAlert(), nullptr);
    log.clear();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(ui::notifications::kApplicationDidEnterBackground);
    center.post(ui::notifications::kApplicationWillEnterForeground);
    center.post(ui::notifications::kApplicationDidReceiveMemoryWarning);
    center.post(ui::notifications::kApplicationProtectedDataDidBecomeAvailable);
    // The first two events must follow the app's own notification. For the memory warning and the
    // protected data the fixture logs no notification, so only the forwarded event appears. Each
    // event is listed once despite the second start.
    const std::vector<std::string> expected = {"posted applicationDidEnterBackground", "event 0",
                                               "posted appWillEnterForeground", "event 1", "event 5", "event 8"};
    EXPECT_EQ(log, expected);
}

TEST_F(ImStartUpTest, ServiceEventsAreRoutedAndTheConnectionStateIsPosted)
{
    ImStartUp::shared()->start();
    ImStartUp::shared()->start();
    im->login("parlora_1001", "x", {});
    im->finishLogin();
    driver().settle();
    // Drops the calls made by the start and the login, leaving only what the fired events cause.
    log.clear();
    im->fire([](svc::ImClientListener& l) { l.didConnectionStateChanged(2); });
    im->fire([](svc::ImClientListener& l) { l.didReceiveBuddyRequest("parlora_1002", std::string("lucy|parlora_1001")); });
    const svc::ImMessage notice{"m1", "parlora_system", false, {{"system", 1}}, "news", 5000};
    im->fire([&](svc::ImClientListener& l) { l.didReceiveMessage({"parlora_system", false}, notice); });
    // The system notice adds no entry here; its effect is checked through the row count below.
    const std::vector<std::string> expected = {"posted didConnectionStateChanged {\"connectionState\":2}",
                                               "posted setupUntreatedApplyCount"};
    EXPECT_EQ(log, expected) << "one listener however often started";
    // Both controllers are shared by the whole process, so a count of exactly 1 needs the lists to
    // be empty when the test begins; the fixture's destructor clears them.
    EXPECT_EQ(ApplyFriendViewController::shareController()->untreatedCount(), 1);
    EXPECT_EQ(SystemAndTeacherReadViewController::shareController()->dataSystemSource().rows().size(), 1u);

    im->fire([](svc::ImClientListener& l) { l.didBindDeviceWithError(svc::ImError{"no"}); });
    ASSERT_NE(ui::AlertView::topAlert(), nullptr);
    // The alert shows a fixed text, not the "no" carried by the error.
    EXPECT_EQ(ui::AlertView::topAlert()->message(), "推送绑定失败");
}

}  // namespace im_start_up_test
