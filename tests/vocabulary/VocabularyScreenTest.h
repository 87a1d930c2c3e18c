#pragma once

// The word-game screens against the fake school server, with the host's picture codec so that head pictures
// decode, a signed-in pupil (or the guest) and a plain screen beneath the one under test.

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/ScreenMakers.h"
#include "core/request/RequestManager.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "host/qt/QtImageCodec.h"
#include "host/qt/QtTestApp.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/NavigationController.h"
#include "support/ScreenTest.h"
#include "vocabulary/BangDanViewController.h"
#include "vocabulary/ChallengeFriendViewController.h"
#include "vocabulary/ChallengeResultViewController.h"
#include "vocabulary/ChallengeViewController.h"
#include "vocabulary/ErrorReviewViewController.h"
#include "vocabulary/MyWordsRecordController.h"
#include "vocabulary/PracticeResultController.h"
#include "vocabulary/ShouYeViewController.h"
#include "vocabulary/StartStudyViewController.h"
#include "vocabulary/StudyWordsController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vocabularytest {

using nlohmann::json;

// The screen the tests put beneath the one under test.
class BeneathScreen : public ui::ViewController {};

class VocabularyScreenTest : public testsupport::ScreenTest {
protected:
    VocabularyScreenTest()
    {
        hosttest::qtApp();
        net::Reachability::setFixedAnswer(true);
        ui::ImageCodec::install(std::make_shared<qthost::QtImageCodec>());
        CoreServices::start();
        signIn(false);
    }
    ~VocabularyScreenTest() override
    {
        CoreServices::stop();
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
        TwoMinutesInfo::releaseInstance();
        ScreenMakers::reset();
        net::Reachability::setFixedAnswer(std::nullopt);
        ui::ImageCodec::install(nullptr);
    }

    void signIn(bool guest)
    {
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.userName = guest ? "apple" : "pupil7";
        info.userId = guest ? 0 : 42;
        info.domainId = "parlora";
        info.schoolUrl = server().baseUrl();
    }

    void reply(const std::string& action, const json& body) { server().setReply(action, {200, body.dump()}); }
    void fail(const std::string& action) { server().setReply(action, {500, "down"}); }

    // Shows `screen` above a plain screen in a navigation controller (or alone).
    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen, bool alone = false)
    {
        if (alone) {
            navigation = driver().showInNavigation(screen);
            navigation->setNavigationBarHidden(false);
        } else {
            navigation = driver().showInNavigation(std::make_shared<BeneathScreen>());
            navigation->setNavigationBarHidden(false); // as the home screen does before it opens the hub
            navigation->pushViewController(screen, false);
        }
        driver().settle();
        return screen;
    }

    // The classes of the navigation stack, bottom first.
    std::vector<std::string> stack()
    {
        std::vector<std::string> names;
        for (const auto& screen : navigation->viewControllers()) names.push_back(className(screen.get()));
        return names;
    }

    static std::string className(ui::ViewController* screen)
    {
#define VOCABULARY_CLASS(T)                                                                                          \
    if (dynamic_cast<T*>(screen)) return #T;
        VOCABULARY_CLASS(BeneathScreen)
        VOCABULARY_CLASS(ShouYeViewController)
        VOCABULARY_CLASS(StartStudyViewController)
        VOCABULARY_CLASS(ChallengeViewController)
        VOCABULARY_CLASS(ChallengeFriendViewController)
        VOCABULARY_CLASS(BangDanViewController)
        VOCABULARY_CLASS(StudyWordsController)
        VOCABULARY_CLASS(ErrorReviewViewController)
        VOCABULARY_CLASS(MyWordsRecordController)
        VOCABULARY_CLASS(PracticeResultController)
        VOCABULARY_CLASS(ChallengeResultViewController)
#undef VOCABULARY_CLASS
        return screen ? "other" : "none";
    }

    // Runs until `predicate` holds, then lets the replies' work settle.
    bool waitFor(const std::function<bool()>& predicate) { return waitForThenFade(predicate); }
    std::string alertMessage()
    {
        ui::AlertView* alert = driver().topAlert();
        return alert ? alert->message() : std::string();
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

} // namespace vocabularytest
