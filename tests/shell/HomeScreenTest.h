#pragma once

// The home screen inside a main container of its own (a plain menu), against the fake school server, with
// the host's picture codec so that banner pictures decode, and a scripted IM client.

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "host/qt/QtImageCodec.h"
#include "host/qt/QtTestApp.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuController.h"
#include "shell/MainViewController.h"
#include "core/ScreenMakers.h"
#include "support/FakeImClient.h"
#include "SharedStateReset.h"
#include "support/ScreenTest.h"

#include <algorithm>
#include <memory>
#include <string>

namespace hometest {

class HomeScreenTest : public testsupport::ScreenTest {
protected:
    HomeScreenTest()
    {
        hosttest::qtApp();
        net::Reachability::setFixedAnswer(true);
        ui::ImageCodec::install(std::make_shared<qthost::QtImageCodec>());
        svc::ImClient::setShared(im);
        CoreServices::start();
        signIn(false);
    }
    ~HomeScreenTest() override
    {
        shelltest::SharedStateReset::forget();
        svc::ImClient::setShared(nullptr);
        net::Reachability::setFixedAnswer(std::nullopt);
        ui::ImageCodec::install(nullptr);
    }

    // The guest ("apple", user 0) or a pupil ("pupil7", user 42) at the fake server's school.
    void signIn(bool guest)
    {
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.userName = guest ? "apple" : "pupil7";
        info.realName = info.userName;
        info.userId = guest ? 0 : 42;
        info.domainId = "parlora";
        info.domainName = "Parlora";
        info.schoolUrl = server().baseUrl();
    }

    // Shows the home screen as the content of a container pushed on a navigation controller.
    std::shared_ptr<MainViewController> showHome(std::shared_ptr<ui::ViewController> menu = nullptr)
    {
        home = std::make_shared<MainViewController>();
        container = std::make_shared<ui::SideMenuController>(menu ? menu : std::make_shared<ui::ViewController>(), home);
        navigation = driver().showInNavigation(container);
        driver().settle();
        return home;
    }

    std::size_t sent(const std::string& action)
    {
        const auto all = server().requests();
        return std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.action == action; });
    }
    // Waits for `count` requests of the action in all.
    bool waitForSent(const std::string& action, std::size_t count)
    {
        return driver().runUntil([&] { return sent(action) >= count; });
    }

    // Puts a book with one ready lesson on the shelf and makes it current.
    std::pair<std::shared_ptr<Book>, std::shared_ptr<Lesson>> setReadyCurrentLesson()
    {
        auto book = std::make_shared<Book>();
        book->bookIndexID = 9;
        book->bookID = 9;
        book->bookName = "Book 9";
        auto lesson = std::make_shared<Lesson>();
        lesson->bookIndexID = 9;
        lesson->lessonIndexID = 90;
        lesson->lessonId = 900;
        lesson->lessonName = "Unit 1";
        lesson->status = Lesson::kStatusReady;
        book->lessons.push_back(lesson);
        auto data = DataSource::sharedDataSource();
        data->addUserBook(book);
        data->currentBookIndexID = 9;
        data->currentLessonIndexID = 90;
        return {book, lesson};
    }

    std::shared_ptr<testsupport::FakeImClient> im = std::make_shared<testsupport::FakeImClient>();
    std::shared_ptr<MainViewController> home;
    std::shared_ptr<ui::SideMenuController> container;
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace hometest
