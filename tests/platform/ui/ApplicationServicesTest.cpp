/*
 * Checks the application object's dealings with its host: opening links, logging refused ones,
 * reporting the idle timer and ending the life cycle. The tests install a handler or delegate that
 * notes each call, act on the application, and compare the notes with what is expected. Handlers
 * capture test locals by reference, so the locals must live as long as the handlers can be called.
 */
#include "platform/ui/Application.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Hint.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace application_services_test {

using Log = std::vector<std::string>;

TEST(ApplicationLinksTest, OnlyWebAndMailLinksReachTheHost)
{
    testsupport::UiDriver ui;
    Log handed;
    // The opener reads this by reference, so changing it later changes the host's answer without
    // installing another opener.
    bool hostAnswer = true;
    ui.app().setURLOpener([&](const std::string& url) { handed.push_back(url); return hostAnswer; });
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8090/about/", true}, {"https://example.org/help?a=1", true},
        {"HTTPS://EXAMPLE.ORG", true},          {"mailto:service@parlora.invalid", true},
        {"file:///etc/passwd", false},          {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},         {"http:/missing-slash", false},
        {"https://", false},                    {"mailto:", false},
        {"", false},                            {"weixin://dl/chat", false},
    };
    Log expected;
    for (const auto& c : cases) {
        EXPECT_EQ(ui.app().openURL(c.url), c.opened) << c.url;
        // Accepted links are expected in call order with their spelling unchanged, both at the
        // host and in the application's own record.
        if (c.opened) expected.push_back(c.url);
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(ui.app().openedURLs(), expected);
    // A host that cannot open the link says so.
    hostAnswer = false;
    EXPECT_FALSE(ui.app().openURL("https://example.org"));
}

TEST(ApplicationLinksTest, ARefusedLinkIsLoggedWithItsSchemeOnly)
{
    testsupport::UiDriver ui;
    Log lines;
    // The message arrives as a view, so it is copied into a string that can be read after the
    // call.
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view m) { lines.emplace_back(m); });
    for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "no link", "we ird:x"}) ui.app().openURL(url);
    // The sink refers to a local of this test. It is taken out before the assertions, because a
    // failing ASSERT returns at once and would leave it installed.
    fnd::Log::setSink({});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("\"javascript\""), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("alert"), std::string::npos) << "the rest of the link stays out of the log";
    EXPECT_NE(lines[1].find("\"file\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("(none)"), std::string::npos) << lines[2];
    // The space in "we ird" is logged as a question mark and the scheme is cut there, so unusual
    // characters do not reach the log as they are.
    EXPECT_NE(lines[3].find("\"we?\""), std::string::npos) << lines[3];
}

TEST(ApplicationLinksTest, TheRecordsOfLinksAndHintsKeepOnlyTheLatest)
{
    testsupport::UiDriver ui;
    // This log belongs to the class and not to the driver, so hints from before are cleared first.
    ui::Hint::clearLog();
    for (int i = 0; i < 500; ++i) {
        ui.app().openURL("https://example.org/" + std::to_string(i));
        ui::Hint::show("hint " + std::to_string(i), 0.1);
    }
    ui.advance(1);
    ASSERT_EQ(ui.app().openedURLs().size(), ui::Application::kOpenedURLsKept);
    EXPECT_EQ(ui.app().openedURLs().back(), "https://example.org/499");
    ASSERT_EQ(ui::Hint::log().size(), ui::Hint::kLogKept);
    EXPECT_EQ(ui::Hint::log().back(), "hint 499");
    // The entries from 500 - kLogKept to 499 number exactly kLogKept, so the oldest hints were the
    // ones dropped.
    EXPECT_EQ(ui::Hint::log().front(), "hint " + std::to_string(500 - ui::Hint::kLogKept));
}

TEST(ApplicationIdleTimerTest, TheHostHearsEachChangeOnce)
{
    testsupport::UiDriver ui;
    std::vector<bool> heard;
    ui.app().setIdleTimerHandler([&](bool disabled) { heard.push_back(disabled); });
    ui.app().setIdleTimerDisabled(true);
    // Setting the value it already has must not reach the handler; two calls with true give one
    // entry.
    ui.app().setIdleTimerDisabled(true);
    EXPECT_TRUE(ui.app().isIdleTimerDisabled());
    ui.app().setIdleTimerDisabled(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(ApplicationLifeCycleTest, TerminatesOnceAndOnlyWhenRunning)
{
    struct Delegate : ui::ApplicationDelegate {
        int terminations = 0;
        void willTerminate(ui::Application&) override { ++terminations; }
    };
    testsupport::UiDriver ui;
    auto delegate = std::make_shared<Delegate>();
    ui.app().setDelegate(delegate);
    ui.app().terminate();
    EXPECT_EQ(delegate->terminations, 0) << "never launched";
    ui.app().launch();
    // The first call after launch notifies the delegate; the second must find the application
    // already ended.
    ui.app().terminate(); // the window closes
    ui.app().terminate(); // the host's event loop ends
    EXPECT_EQ(delegate->terminations, 1);
}

}  // namespace application_services_test
