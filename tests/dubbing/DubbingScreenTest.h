/*
 * Puts the process-wide services into a known state for each test and undoes that afterwards. The
 * constructor starts the services and signs a pupil in against the fake server; tests then set
 * canned answers with reply() or fail(), open a screen with show(), and wait for requests or hints
 * through the driver. Answers for requests sent while a screen opens must be set before show(),
 * because it settles before it returns.
 */
#pragma once

// The gallery's screens against the fake school server, with a signed-in pupil, the host's picture codec and a
// plain screen beneath the one under test.

#include "core/AppInfo.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "host/qt/QtImageCodec.h"
#include "host/qt/QtTestApp.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/NavigationController.h"
#include "support/ScreenTest.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dubbingtest {

using nlohmann::json;

class BeneathScreen : public ui::ViewController {};

class DubbingScreenTest : public testsupport::ScreenTest {
protected:
    explicit DubbingScreenTest(const testsupport::ScreenEnvironment::Options& options = {})
        : testsupport::ScreenTest(options)
    {
        hosttest::qtApp();
        // Requests must not depend on the network of the machine that runs the tests.
        net::Reachability::setFixedAnswer(true);
        ui::ImageCodec::install(std::make_shared<qthost::QtImageCodec>());
        CoreServices::start();
        // The app info is shared by the whole process; request parameters and the server address
        // are taken from these values, so tests can expect "parlora", "42" and "pupil7".
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.userName = "pupil7";
        info.userId = 42;
        info.domainId = "parlora";
        info.schoolUrl = server().baseUrl();
    }
    // The singletons are released and the fixed network answer and codec withdrawn, or the next
    // test would start with this one's state.
    ~DubbingScreenTest() override
    {
        CoreServices::stop();
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
        net::Reachability::setFixedAnswer(std::nullopt);
        ui::ImageCodec::install(nullptr);
    }

    // A work element as the list replies carry it; its cover is not on the server.
    json work(int id, int praise = 3)
    {
        // Names and ids follow from the id: work(7) is 电影7 by 学生7, with user 907 and the cover
        // /covers/7.jpg.
        return {{"id", id},           {"cname", "电影" + std::to_string(id)},
                {"realName", "学生" + std::to_string(id)}, {"className", "三年级一班"},
                {"createTime", "2026-11-01"}, {"praiseNum", praise},
                {"messageNum", 1},    {"dubbingUserId", 900 + id},
                {"imgUrl", server().baseUrl() + "/covers/" + std::to_string(id) + ".jpg"}};
    }
    json works(int first, int count)
    {
        // Starts as an array, so a count of 0 gives an empty list and not null.
        json list = json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(work(first + i));
        return list;
    }
    void reply(const std::string& action, const json& body) { server().setReply(action, {200, body.dump()}); }
    // Fails by status, and the body is not JSON either.
    void fail(const std::string& action) { server().setReply(action, {500, "down"}); }

    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen)
    {
        // A plain root lies beneath the screen, so the screen can be popped.
        navigation = driver().showInNavigation(std::make_shared<BeneathScreen>());
        navigation->pushViewController(screen, false);
        driver().settle();
        return screen;
    }

    // Runs until `predicate` holds, then lets a hiding HUD fade out.
    bool waitFor(const std::function<bool()>& predicate) { return waitForThenFade(predicate); }
    bool hinted(const std::string& text)
    {
        // Matches the whole text against every hint the driver holds, not just the latest.
        for (const auto& hint : driver().hints())
            if (hint == text) return true;
        return false;
    }

    // Set by show(); tests use it to push and pop screens themselves.
    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace dubbingtest
