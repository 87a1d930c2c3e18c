// The splash: the greeting table, the device code, the first-run pages once per version and the hand-over.
#include "core/AppInfo.h"
#include "core/CHKeychain.h"
#include "core/DataSource.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SideMenuController.h"
#include "shell/LoginViewController.h"
#include "shell/NewFeatureController.h"
#include "shell/SplashViewController.h"
#include "support/FakeImClient.h"
#include "SharedStateReset.h"
#include "support/ScreenTest.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace shelltest {
namespace splash_view_controller_test {

// Runs the splash screen from launch to hand-over and checks each decision on the way: which
// greeting is played, where the device code comes from, whether the first-run pages appear, and
// whether the login screen or the main container follows. The greeting table is tested as a plain
// function on dates. The other tests use a fixture that fixes the app version, gives the greeting
// files a known length and replaces the hardware address. Each of them prepares the stored state
// first and then calls launch(), because the splash reads that state as it starts; advancing the
// clock then plays the greeting and lets the hand-over happen.
fnd::Date at(int year, int month, int day, int hour = 12)
{
    fnd::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    return *fnd::Calendar::date(parts);
}

TEST(SplashGreetingTest, TheGreetingFollowsHowLongThePupilWasAway)
{
    testsupport::ScreenEnvironment env;  // pins the zone
    struct Case {
        const char* what;
        std::optional<fnd::Date> last;
        fnd::Date now;
        const char* file;
    };
    // Days are counted by the calendar, not by hours: 23:00 to 01:00 is two hours but counts as
    // yesterday. Within a month the 9th minus the 7th gives 2 and the 3day file, minus the 5th
    // gives 4 and the 7day file, and minus the 1st gives 8 and hi. An earlier month gives hi even
    // when two days lie between, as from 30 November to 2 December. A last visit in a later month
    // still gets a file, here the 7day one.
    const Case cases[] = {
        {"never opened", std::nullopt, at(2026, 12, 9), "wavpath/hi.wav"},
        {"last month", at(2026, 11, 20), at(2026, 12, 9), "wavpath/hi.wav"},
        {"last year", at(2025, 12, 9), at(2026, 12, 9), "wavpath/hi.wav"},
        {"eight days", at(2026, 12, 1), at(2026, 12, 9), "wavpath/hi.wav"},
        {"the 5th to the 9th", at(2026, 12, 5), at(2026, 12, 9), "wavpath/7day.wav"},
        {"three days", at(2026, 12, 6), at(2026, 12, 9), "wavpath/7day.wav"},
        {"two days", at(2026, 12, 7), at(2026, 12, 9), "wavpath/3day.wav"},
        {"yesterday, late", at(2026, 12, 8, 23), at(2026, 12, 9, 1), "wavpath/3day.wav"},
        {"earlier today", at(2026, 12, 9, 1), at(2026, 12, 9, 23), "wavpath/blank.wav"},
        {"the 30th to the 2nd", at(2026, 11, 30), at(2026, 12, 2), "wavpath/hi.wav"},
        {"a later month", at(2027, 1, 3), at(2026, 12, 9), "wavpath/7day.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplashViewController::greetingFile(c.last, c.now), c.file) << c.what;
}

class SplashTest : public testsupport::ScreenTest {
protected:
    const std::string bundleVersion_; // put back after each test
    // The real version is read in the initialiser, before the body overwrites it with "2.3".
    SplashTest() : bundleVersion_(AppInfo::bundleVersion())
    {
        im = std::make_shared<testsupport::FakeImClient>();
        svc::ImClient::setShared(im);
        AppInfo::setBundleVersion("2.3");
        // No device code and no auto-login: a test that wants either sets it before launch().
        account().macAddress = "";
        account().autoLogin = false;
        // Every greeting lasts one second, so the two seconds of runGreeting() cover the sound and
        // the fade after it.
        for (const char* greeting : {"hi.wav", "7day.wav", "3day.wav", "blank.wav"})
            media().setDuration(greetingPath(greeting), 1);
    }
    ~SplashTest() override
    {
        svc::ImClient::setShared(nullptr);
        AppInfo::setBundleVersion(bundleVersion_);
        // This destructor runs before that of the base class, so the shared records are released
        // while the set-up of the screen test still stands.
        SharedStateReset::forget();
    }
    static AppInfo& account() { return *DataSource::sharedDataSource()->appInfo(); }
    static std::string greetingPath(const char* name)
    {
        return (fnd::StorageFolders::resourceRoot() / "wavpath" / name).string();
    }

    // The address source and the login-flow setter are put in place before the splash is shown,
    // since showing it starts the work that uses them. The lambda copies the address because it is
    // called after this function's argument may be gone. A nullopt plays a host that gives no
    // address.
    std::shared_ptr<SplashViewController> launch(std::optional<std::string> address = std::string("AA-BB-CC-DD-EE-01"))
    {
        splash = std::make_shared<SplashViewController>();
        splash->hardwareAddress = [address] { return address; };
        splash->setLoginFlowSetter([this](std::shared_ptr<ui::NavigationController> flow) { loginFlow = flow; });
        driver().showInNavigation(splash);
        driver().settle();
        return splash;
    }
    // The pages are a child of the splash, and null means that they are not up. The result is not
    // owned and must be fetched again after a tap that may close them.
    NewFeatureController* pages() const
    {
        for (const auto& child : splash->childViewControllers())
            if (auto* controller = dynamic_cast<NewFeatureController*>(child.get())) return controller;
        return nullptr;
    }
    // The screen on top of the window's root navigation container.
    ui::ViewController* rootTop()
    {
        // Asks the window each time, because the hand-over makes the login flow its new root.
        // Gives null when the root is no navigation container or has no screens.
        auto* navigation = dynamic_cast<ui::NavigationController*>(driver().window().rootViewController());
        return navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().back().get() : nullptr;
    }
    // Lets the greeting (1 s by default) end and the fade run.
    void runGreeting() { driver().advance(2); }

    std::shared_ptr<testsupport::FakeImClient> im;
    std::shared_ptr<SplashViewController> splash;
    std::shared_ptr<ui::NavigationController> loginFlow;
};

TEST_F(SplashTest, TheFirstRunPagesAppearOncePerVersion)
{
    struct Step {
        const char* version;
        bool pages;
    };
    // A version gets its pages once, and a longer number such as 2.3.1 counts as a new one after
    // 2.3. The last step goes back to 2.3.1 after 2.4: no pages appear, although the stored
    // version is still rewritten.
    for (const Step& step : {Step{"2.3", true}, Step{"2.3", false}, Step{"2.3.1", true}, Step{"2.3.1", false},
                             Step{"2.4", true}, Step{"2.3.1", false}}) {
        SCOPED_TRACE(step.version);
        AppInfo::setBundleVersion(step.version);
        launch();
        runGreeting();
        EXPECT_EQ(pages() != nullptr, step.pages);
        EXPECT_EQ(fnd::UserDefaults::standard()->string(SplashViewController::kVersionKey), step.version);
        if (step.pages) {
            EXPECT_FALSE(splash->hasHandedOver());
            EXPECT_FALSE(driver().tap(*pages()->startButton())) << "the start button is on the second page";
            // Tapping the page control turns to the second page, which has index 1; half a second
            // lets the turn finish and brings the start button within reach.
            ASSERT_TRUE(driver().tap(static_cast<ui::View&>(*pages()->pageControl())));
            driver().advance(0.5);
            EXPECT_EQ(pages()->pageControl()->currentPage(), 1);
            ASSERT_TRUE(driver().tap(*pages()->startButton()));
            // Checked before any time passes: the start button has to take the pages away at once.
            EXPECT_FALSE(pages());
        }
        driver().advance(1);
        EXPECT_TRUE(splash->hasHandedOver());
        EXPECT_TRUE(dynamic_cast<LoginViewController*>(rootTop()));
        ASSERT_TRUE(loginFlow);
        EXPECT_EQ(loginFlow.get(), driver().window().rootViewController());
        // Emptied so that the next step proves its own hand-over and not this one.
        loginFlow.reset();
    }
}

TEST_F(SplashTest, StoredDeviceCodesOfAnotherLengthAreReplacedByTheHardwareAddress)
{
    // A full code is six pairs and five dashes, 17 characters. The first value has 16 and the
    // second 18, so both are replaced; the third has 17 and is kept, although it differs from the
    // hardware address.
    for (const std::string stored : {"AA-BB-CC-DD-EE-F", "AA-BB-CC-DD-EE-FFF", "11-22-33-44-55-66"}) {
        SCOPED_TRACE(stored);
        // The code in memory is cleared so that the result must come from the keychain or the
        // hardware.
        account().macAddress = "";
        CHKeychain::save(SplashViewController::deviceCodeItem(),
                         fnd::ArchiveDictionary{{SplashViewController::deviceCodeKey(), stored}});
        launch();
        const std::string expected = stored.size() == 17 ? stored : "AA-BB-CC-DD-EE-01";
        EXPECT_EQ(account().macAddress, expected);
        // The replacement has to reach the keychain too, otherwise the wrong code would come back
        // at the next start.
        EXPECT_EQ(CHKeychain::load(SplashViewController::deviceCodeItem())
                      .asDictionary()
                      .at(SplashViewController::deviceCodeKey())
                      .toString(),
                  expected);
    }
    // With an address at hand the server is not asked for a code.
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(SplashTest, AWithheldAddressAsksTheServerAndTheGreetingWaitsForTheAnswer)
{
    struct Case {
        std::optional<std::string> address;
        schoolserver::SchoolServer::Reply reply;
        std::string code;
    };
    // Three ways to need the server: a withheld address with a full code in the answer, no address
    // with a code that is too short, and a withheld address with a failed request. The last two
    // leave the code empty. The reply key must keep the spelling 'reuslt', or the first case would
    // yield no code.
    for (const Case& c : {Case{std::string(SplashViewController::kWithheldAddress), {200, "{'reuslt':'DE-M0-00-00-00-01'}"},
                               "DE-M0-00-00-00-01"},
                          Case{std::nullopt, {200, "{'reuslt':'short'}"}, ""},
                          Case{std::string(SplashViewController::kWithheldAddress), {500, ""}, ""}}) {
        SCOPED_TRACE(c.reply.body);
        account().macAddress = "";
        // Without this the code stored by the first case would serve the later ones and no request
        // would be sent.
        CHKeychain::remove(SplashViewController::deviceCodeItem());
        server().clearRequests();
        schoolserver::SchoolServer::Reply held = c.reply;
        // The server holds its reply back, which gives the test time to see that the splash is
        // still silent.
        held.stall = true;
        server().setReply("genUniqueMac", held);
        launch(c.address);
        ASSERT_TRUE(server().waitForRequests(1, testsupport::kPatience));
        EXPECT_EQ(server().requests()[0].action, "genUniqueMac");
        EXPECT_EQ(server().requests()[0].paras, nlohmann::json({"I"}));
        driver().advance(0.5);
        EXPECT_FALSE(splash->player()) << "no greeting before the answer";
        server().releaseStalls();
        // The greeting must start after a useless answer or an error as well, so waiting for the
        // code cannot hold up the launch for good.
        ASSERT_TRUE(driver().runUntil([&] { return splash->player() != nullptr; }, 10));
        EXPECT_EQ(splash->player()->path(), greetingPath("hi.wav"));
        EXPECT_EQ(account().macAddress, c.code);
        // A code that was not accepted is not stored either, so the next start can ask again.
        EXPECT_EQ(CHKeychain::load(SplashViewController::deviceCodeItem()).isNil(), c.code.empty());
    }
}

TEST_F(SplashTest, AutoLoginWithAnEmptyNameOpensTheLoginScreenWithoutIm)
{
    // The stored version equals the running one, so the first-run pages do not stand between the
    // greeting and the hand-over.
    fnd::UserDefaults::standard()->setValue(SplashViewController::kVersionKey, std::string("2.3"));
    account().autoLogin = true;
    // Auto-login alone is not enough: without a user name there is nobody to sign in, so the login
    // screen opens and IM is left alone.
    account().userName = "";
    launch();
    runGreeting();
    EXPECT_TRUE(dynamic_cast<LoginViewController*>(rootTop()));
    EXPECT_TRUE(im->calls.empty());

    account().userName = "lily";
    account().domainId = "schoolA";
    account().userId = 31;
    launch();
    runGreeting();
    EXPECT_TRUE(dynamic_cast<ui::SideMenuController*>(rootTop())) << "auto-login enters the main container";
    // The IM name joins the domain and the user id, "schoolA" and 31, and the list shows a single
    // call.
    EXPECT_EQ(im->calls, (std::vector<std::string>{"login schoolA_31"}));
}

TEST_F(SplashTest, ASkipTapStopsTheGreetingAtOnce)
{
    fnd::UserDefaults::standard()->setValue(SplashViewController::kVersionKey, std::string("2.3"));
    // Thirty seconds, so the greeting cannot have ended by itself when the tap comes; no time
    // passes between the tap and the checks.
    media().setDuration(greetingPath("hi.wav"), 30);
    launch();
    ASSERT_TRUE(splash->player());
    auto greeting = splash->player();
    EXPECT_TRUE(greeting->isPlaying());
    ASSERT_TRUE(driver().tap(splash->nextButton()));
    EXPECT_FALSE(greeting->isPlaying());
    EXPECT_TRUE(splash->isPlayOver());
    EXPECT_TRUE(splash->hasHandedOver());
}

TEST_F(SplashTest, AnUnplayableGreetingHandsOverAllTheSame)
{
    fnd::UserDefaults::standard()->setValue(SplashViewController::kVersionKey, std::string("2.3"));
    // A sound that cannot be opened never reports its end, so the hand-over must not depend on
    // that report.
    media().refuseOpening(greetingPath("hi.wav"));
    launch();
    driver().advance(1);
    EXPECT_TRUE(splash->hasHandedOver());
    EXPECT_TRUE(dynamic_cast<LoginViewController*>(rootTop()));
}

TEST_F(SplashTest, AFirstLaunchCopiesTheBannerPicturesAndKeepsTheScreenAwake)
{
    launch();
    driver().settle();
    // The pictures are copied into the documents folder as Animation1 to Animation3, without a
    // file extension.
    for (int number = 1; number <= 3; ++number)
        EXPECT_TRUE(std::filesystem::exists(fnd::StorageFolders::documents() / "Animation" /
                                            ("Animation" + std::to_string(number))))
            << number;
    EXPECT_TRUE(driver().app().isIdleTimerDisabled());
}

}  // namespace splash_view_controller_test
} // namespace shelltest
