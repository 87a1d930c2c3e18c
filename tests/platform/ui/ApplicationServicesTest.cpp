#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

TEST(ApplicationLinksTest, OnlyWebAndMailLinksReachTheHost)
{
    testsupport::UiDriver ui;
    Log handed;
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
        if (c.opened) expected.push_back(c.url);
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(ui.app().openedURLs(), expected);
    // A host that cannot open the link says so.
    hostAnswer = false;
    EXPECT_FALSE(ui.app().openURL("https://example.org"));
}

TEST(ApplicationIdleTimerTest, TheHostHearsEachChangeOnce)
{
    testsupport::UiDriver ui;
    std::vector<bool> heard;
    ui.app().setIdleTimerHandler([&](bool disabled) { heard.push_back(disabled); });
    ui.app().setIdleTimerDisabled(true);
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
    ui.app().terminate(); // the window closes
    ui.app().terminate(); // the host's event loop ends
    EXPECT_EQ(delegate->terminations, 1);
}

} // namespace
