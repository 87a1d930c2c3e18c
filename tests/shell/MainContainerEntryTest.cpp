// Entering the main container in each of its four variants, with a scripted IM client.

#include "SharedStateReset.h"

#include "core/AppInfo.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "messaging/ApplyFriendViewController.h"
#include "messaging/MessagingScreens.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/QMSideViewController.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/ViewAnimator.h"
#include "shell/MainContainerEntry.h"
#include "shell/MainViewController.h"
#include "core/ScreenMakers.h"
#include "support/FakeImClient.h"
#include "support/RecordingNoticeStore.h"
#include "support/ScreenEnvironment.h"

#include <gtest/gtest.h>

namespace main_container_entry_test {

using testsupport::FakeImClient;
using testsupport::RecordingNoticeStore;

const char* nameOf(EntryVariant variant)
{
    switch (variant) {
    case EntryVariant::StartUp: return "start-up";
    case EntryVariant::Guest: return "guest";
    case EntryVariant::LoginReply: return "login reply";
    case EntryVariant::Registration: return "registration";
    }
    return "?";
}

// One entry on its own device and home: the screens below the container, the scripted IM client, the notice
// store, and one log of what happened in which order.
class Entry {
public:
    // The fakes and their log callbacks are installed before CoreServices::start(), so calls made
    // during the start already land in log. The account is filled in before enter() because the IM
    // name is made from it: domainId, underscore, userId, so the pupil becomes school3_42 and the
    // guest parlora_0.
    Entry(EntryVariant variant, const ui::Device& device) : env_(options(device)), variant_(variant)
    {
        svc::ImClient::setShared(im_);
        NoticeStore::setShared(store_);
        MessagingScreens::installMakers();
        im_->onCall = [this](const std::string& call) { log.push_back(call); };
        store_->onLoad = [this](const std::string& load) { log.push_back(load); };
        recountObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
            "setupUnreadMessageCount", nullptr, [this](const fnd::Notification&) { log.push_back("setupUnreadMessageCount"); });
        CoreServices::start();
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        const bool guest = variant == EntryVariant::Guest;
        info.userName = guest ? "apple" : "pupil7";
        info.userId = guest ? 0 : 42;
        info.domainId = guest ? "parlora" : "school3";
        info.domainName = "Parlora";
        info.schoolUrl = env_.server().baseUrl();
        // Drops the saved record so that storedAppInfoNamesPupil() stays false until the entry
        // itself writes one; a record left from an earlier entry would make that check true too
        // soon.
        fnd::UserDefaults::standard()->removeValue("AppInfo");

        // Registration starts three screens deep and the other variants one deep, so the check for
        // an emptied stack covers both depths.
        for (const char* name : variant == EntryVariant::Registration ? std::vector<const char*>{"login", "register", "success"}
                                                                      : std::vector<const char*>{"login"}) {
            auto screen = std::make_shared<ui::ViewController>();
            screen->setTitle(name);
            screens.push_back(screen);
        }
        navigation = env_.driver().showInNavigation(screens.front());
        navigation->setNavigationBarHidden(false);
        for (std::size_t i = 1; i < screens.size(); ++i) navigation->pushViewController(screens[i], false);
        env_.driver().settle();
        hud = ui::ProgressHUD::show(&screens.back()->view());
    }
    // The observer goes first because its lambda writes to this object's log. The store and the
    // client are cleared last, so they are still installed while the notice lists are released.
    // The members are destroyed after this body and are alive throughout.
    ~Entry()
    {
        fnd::NotificationCenter::defaultCenter().removeObserver(recountObserver_);
        MessagingScreens::releaseNoticeLists();
        shelltest::SharedStateReset::forget();
        NoticeStore::setShared(nullptr);
        svc::ImClient::setShared(nullptr);
    }

    std::shared_ptr<ui::SideMenuController> enter()
    {
        // The maker runs when the entry asks for its side menu, so whatever is found saved here
        // was saved before that point. It still returns a real QMSideViewController for the tests
        // to work with.
        ScreenMakers::setSideMenu([this] {
            // Step 3: what was saved by then.
            savedNameBeforeContainer = rememberedTypedName();
            savedAppInfoBeforeContainer = storedAppInfoNamesPupil();
            log.push_back("container");
            return std::make_shared<QMSideViewController>();
        });
        // Replaces the callback from the constructor, so it has to log as well. rfind with
        // position 0 is a prefix test: it matches a call that begins with login, whatever follows,
        // but not one such as autoLogin off.
        im_->onCall = [this](const std::string& call) {
            if (call.rfind("login", 0) == 0) savedNameAtLogin = rememberedTypedName();
            log.push_back(call);
        };
        // The typed name has a capital P while the account is pupil7. Both checks are case
        // sensitive, so the two saved items cannot be mistaken for each other.
        auto container = MainContainerEntry::enter(variant_, *navigation, screens.back().get(), std::string("Pupil7"));
        log.push_back("entered");
        return container;
    }

    bool rememberedTypedName() const
    {
        // Looks at the front entry kept for school3, the pupil's domain. A missing list and an
        // empty list both count as not remembered, and front() is not reached for them.
        const auto& names = DataSource::sharedDataSource()->userNames;
        const auto found = names.find("school3");
        return found != names.end() && !found->second.empty() && found->second.front() == "Pupil7";
    }
    static bool storedAppInfoNamesPupil()
    {
        const auto stored = fnd::UserDefaults::standard()->data("AppInfo");
        return stored && stored->find("pupil7") != std::string::npos;
    }

    testsupport::ScreenEnvironment& env() { return env_; }
    FakeImClient& im() { return *im_; }
    RecordingNoticeStore& store() { return *store_; }

    // Declared before env_, im_ and store_, so it is constructed before them and destroyed after
    // them; the callbacks hold this object and append here.
    std::vector<std::string> log;
    std::vector<std::shared_ptr<ui::ViewController>> screens;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::ProgressHUD> hud;
    bool savedNameAtLogin = false, savedNameBeforeContainer = false, savedAppInfoBeforeContainer = false;

private:
    static testsupport::ScreenEnvironment::Options options(const ui::Device& device)
    {
        testsupport::ScreenEnvironment::Options options;
        options.device = device;
        return options;
    }

    testsupport::ScreenEnvironment env_;
    EntryVariant variant_;
    std::shared_ptr<FakeImClient> im_ = std::make_shared<FakeImClient>();
    std::shared_ptr<RecordingNoticeStore> store_ = std::make_shared<RecordingNoticeStore>();
    fnd::ObserverToken recountObserver_;
};

// Expected outcome for one variant on one device. edgeOffset is the container's horizontal offset:
// 0 for start-up on a tablet and 55 in the other rows, so a login reply on a tablet still gets 55.
// animated is true for registration alone.
struct VariantCase {
    EntryVariant variant;
    bool tablet;
    std::string imUserName;
    double edgeOffset;
    bool animated;
    std::vector<std::string> stackBelow; // titles of the screens below the container
    bool reloadsNotices;
};

// Home is the whole stack once shown: the screens it came from are never below it.
const std::vector<VariantCase> kVariants = {
    {EntryVariant::StartUp, false, "school3_42", 55, false, {}, false},
    {EntryVariant::StartUp, true, "school3_42", 0, false, {}, false},
    {EntryVariant::Guest, false, "parlora_0", 55, false, {}, false},
    {EntryVariant::LoginReply, true, "school3_42", 55, false, {}, true},
    {EntryVariant::LoginReply, false, "school3_42", 55, false, {}, true},
    {EntryVariant::Registration, false, "school3_42", 55, true, {}, true},
};

// Leaves out the last element, the screen on top. Comparing i + 1 with the size avoids subtracting
// from an unsigned 0, so an empty stack gives an empty result.
std::vector<std::string> titlesBelowTop(const ui::NavigationController& navigation)
{
    std::vector<std::string> titles;
    const auto& stack = navigation.viewControllers();
    for (std::size_t i = 0; i + 1 < stack.size(); ++i) titles.push_back(stack[i]->title());
    return titles;
}

TEST(MainContainerEntryTest, EachVariantSignsInWithItsNameAndShowsTheContainerItsWay)
{
    for (const auto& c : kVariants) {
        SCOPED_TRACE(std::string(nameOf(c.variant)) + (c.tablet ? " on a tablet" : " on a phone"));
        Entry entry(c.variant, c.tablet ? ui::Device::tablet768x1024() : ui::Device::phone320x568());
        auto container = entry.enter();

        ASSERT_TRUE(container);
        EXPECT_EQ(entry.im().lastUserName, c.imUserName);
        EXPECT_EQ(entry.im().lastPassword, "8097301") << "the configured IM password";
        EXPECT_EQ(container->edgeOffset.x, c.edgeOffset);
        EXPECT_EQ(container->edgeOffset.y, 0);
        EXPECT_EQ(container->zoomScale, 0.75);
        EXPECT_NE(dynamic_cast<QMSideViewController*>(container->menuViewController()), nullptr);
        EXPECT_NE(dynamic_cast<MainViewController*>(container->contentViewController()), nullptr);
        EXPECT_EQ(entry.navigation->topViewController(), container.get());
        EXPECT_TRUE(entry.navigation->isNavigationBarHidden()) << "the home screen shows without the bar";
        // Read before any time is advanced, while a registration animation is still running; after
        // the advance below the rows would look alike.
        EXPECT_EQ(ui::ViewAnimator::shared().isAnimating(container->view()), c.animated);
        EXPECT_EQ(titlesBelowTop(*entry.navigation), c.stackBelow);
        EXPECT_TRUE(entry.im().hasPendingLogin()) << "the container is shown without waiting for the IM login";

        // Lets the animation finish before the pop. With the container as the only screen left,
        // the pop has nothing to go back to and must leave it on top.
        entry.env().driver().advance(1);
        entry.navigation->popViewController(false);
        EXPECT_EQ(entry.navigation->topViewController(), container.get()) << "no back leads to the login screens";
        for (const auto& screen : entry.screens)
            EXPECT_FALSE(screen->navigationController()) << screen->title() << " left the stack";
    }
}

TEST(MainContainerEntryTest, TheListsReloadAndTheRecountFollowOnlyASuccessfulLoginOfTheVariantsWithNotices)
{
    for (const auto& c : kVariants) {
        SCOPED_TRACE(std::string(nameOf(c.variant)) + (c.tablet ? " on a tablet" : " on a phone"));
        Entry entry(c.variant, c.tablet ? ui::Device::tablet768x1024() : ui::Device::phone320x568());
        entry.enter();
        // Settling and then clearing the log removes what the entry itself recorded, so the
        // comparison covers just what finishLogin() sets off, in its exact order.
        entry.env().driver().settle();
        entry.log.clear();
        entry.im().finishLogin();
        entry.env().driver().settle();

        const std::string user = c.imUserName;
        // The full order for a login reply is: automatic login off, the five lists for school3_42,
        // the recount, the import, the load. For the guest and start-up it shrinks to the switch,
        // the import and the load.
        std::vector<std::string> expected = {"autoLogin off"};
        if (c.reloadsNotices)
            expected.insert(expected.end(), {"load sentChallenges " + user, "load receivedChallenges " + user,
                                             "load teachers " + user, "load system " + user, "load friends " + user,
                                             "setupUnreadMessageCount"});
        expected.insert(expected.end(), {"import", "load"});
        EXPECT_EQ(entry.log, expected);
        EXPECT_FALSE(entry.hud->wasHidden()) << "a successful login leaves the starting screen's HUD alone";
    }
}

// Follows the saves through three moments. For a login reply the typed name is not yet saved at
// the login call but is when the container is made, and the account record is there once enter()
// has returned. Guest and registration save neither.
TEST(MainContainerEntryTest, TheLoginReplyRemembersTheTypedNameBeforeTheContainerAndSavesAfterShowingIt)
{
    for (EntryVariant variant : {EntryVariant::LoginReply, EntryVariant::Guest, EntryVariant::Registration}) {
        SCOPED_TRACE(nameOf(variant));
        Entry entry(variant, ui::Device::phone320x568());
        entry.enter();
        const bool reply = variant == EntryVariant::LoginReply;
        EXPECT_FALSE(entry.savedNameAtLogin);
        EXPECT_EQ(entry.savedNameBeforeContainer, reply);
        EXPECT_FALSE(entry.savedAppInfoBeforeContainer);
        EXPECT_EQ(Entry::storedAppInfoNamesPupil(), reply) << "saveDataSource after the container is shown";
    }
}

TEST(MainContainerEntryTest, AFailedLoginHidesTheStartingHudAndLeavesTheContainerWithoutAnyFurtherCall)
{
    Entry entry(EntryVariant::LoginReply, ui::Device::phone320x568());
    auto container = entry.enter();
    // Can be set after enter() because the fake keeps the login open until finishLogin() delivers
    // its outcome.
    entry.im().loginSucceeds = false;
    entry.log.clear();
    entry.im().finishLogin();
    entry.env().driver().advance(1);

    EXPECT_TRUE(entry.log.empty()) << "no automatic-login switch, no reload, no import";
    EXPECT_TRUE(entry.hud->wasHidden());
    EXPECT_EQ(entry.navigation->topViewController(), container.get());
}

TEST(MainContainerEntryTest, AnImportErrorSkipsTheLoadFromTheDatabase)
{
    Entry entry(EntryVariant::Guest, ui::Device::phone320x568());
    entry.enter();
    // The login itself succeeds, so automatic login is still switched off and the import is tried;
    // its error ends the chain before load. The guest variant adds no notice entries to the log.
    entry.im().importError = svc::ImError{"database damaged"};
    entry.log.clear();
    entry.im().finishLogin();
    entry.env().driver().settle();
    EXPECT_EQ(entry.log, (std::vector<std::string>{"autoLogin off", "import"}));
}

TEST(MainContainerEntryTest, OnTheDesktopTheLoginFailsAndTheHomeScreenStillWorks)
{
    Entry entry(EntryVariant::Guest, ui::Device::phone320x568());
    // Takes away the fake the constructor installed, and has to come before enter(), which signs
    // in. No finishLogin() follows: the failure arrives by itself and hides the HUD within the
    // advanced second.
    svc::ImClient::setShared(nullptr);
    auto container = entry.enter();
    entry.env().driver().advance(1);
    EXPECT_TRUE(entry.hud->wasHidden());
    EXPECT_EQ(entry.navigation->topViewController(), container.get());
    EXPECT_TRUE(entry.env().driver().tap("课本"));
    entry.env().driver().advance(1);
    EXPECT_EQ(entry.navigation->topViewController()->layoutName(), "MainBookListViewController");
}

}  // namespace main_container_entry_test
