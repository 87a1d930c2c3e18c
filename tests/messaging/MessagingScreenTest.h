#pragma once

// The messaging screens on the home screen's fixture (fake school server, scripted IM client), over a
// notice store file in the test's home, with "teacher_1" as the notice sender and the pupil's IM user
// "school3_42" signed in.

#include "messaging/MessagingScreens.h"
#include "messaging/NoticeStore.h"
#include "messaging/SqliteNoticeStore.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/NavigationController.h"
#include "shell/HomeScreenTest.h"
#include "support/TextInputDriver.h"

namespace messagingtest {

class MessagingScreenTest : public hometest::HomeScreenTest {
protected:
    MessagingScreenTest()
    {
        NoticeStore::setShared(SqliteNoticeStore::open(env().home() / "UIDemo.sqlite"));
        auto values = fnd::Configuration::shared()->values();
        values["im"]["noticeSenders"] = {"teacher_1"};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        DataSource::sharedDataSource()->appInfo()->passWord = "secret7";
        signInIm("school3_42");
    }
    ~MessagingScreenTest() override
    {
        MessagingScreens::releaseNoticeLists(); // shown in this test's window, they would stay "on screen"
        NoticeStore::setShared(nullptr);
    }

    // Signs the IM client in as `user` and reloads the notice lists, as a login does.
    void signInIm(const std::string& user)
    {
        im->logoff(false, {});
        MessagingScreens::clearNoticeLists();
        im->login(user, "x", {});
        im->finishLogin();
        driver().settle();
        MessagingScreens::reloadNoticeLists();
    }
    // A message of the notice sender.
    static svc::ImMessage notice(const std::string& id, nlohmann::json ext, const std::string& text = "Unit 3",
                                 std::int64_t milliseconds = 1'700'000'000'000)
    {
        svc::ImMessage message{id, "teacher_1", false, std::move(ext), text};
        message.timestamp = milliseconds;
        return message;
    }
    // Shows `screen` at the bottom of a new navigation stack.
    std::shared_ptr<ui::NavigationController> show(std::shared_ptr<ui::ViewController> screen)
    {
        navigation = driver().showInNavigation(std::move(screen));
        navigation->setNavigationBarHidden(false);
        driver().advance(1);
        return navigation;
    }
    ui::ViewController* top() { return navigation->topViewController(); }
    void back()
    {
        navigation->popViewController(false);
        driver().advance(1);
    }

    testsupport::TextInputDriver typing{driver()};
};

} // namespace messagingtest
