/*
 * Checks net::Reachability: the probe of a host, the splitting of an address into host and port,
 * and the network status with its change notification. The fixed answer, the status and the mobile
 * data reporter belong to the process and not to an object, so the fixtures put them back when
 * they are destroyed. Tests start a probe or a refresh and run the main loop until the answer or
 * the notification arrives.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "schoolserver/SchoolServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    // Runs after a failed test too. A fixed answer left behind would decide the probes of the
    // tests that follow.
    ~ReachabilityTest() override { net::Reachability::setFixedAnswer(std::nullopt); }

    // Probes `url` and runs the main loop until the answer arrives there.
    std::optional<bool> probe(const std::string& url)
    {
        // Stays empty when no answer comes in time, and an empty optional equals neither true nor
        // false, so the caller's comparison fails either way.
        std::optional<bool> answer;
        net::Reachability::probe(url, [&](bool reachable) { answer = reachable; });
        EXPECT_FALSE(answer) << "answered before the main loop ran";
        main.loop->runUntil([&] { return answer.has_value(); }, testsupport::kPatience);
        return answer;
    }

    fnd::test::VirtualMainLoop main;
};

TEST_F(ReachabilityTest, ListeningHostIsReachableAndAClosedPortIsNot)
{
    schoolserver::SchoolServer server;
    server.start();
    EXPECT_EQ(probe(server.baseUrl() + "/webinterface"), true);
    // Taken before stop(), so the second probe goes to the very port that has just answered.
    const std::string closed = server.baseUrl();
    server.stop();
    EXPECT_EQ(probe(closed), false);
    EXPECT_EQ(probe("not an address"), false);
}

TEST_F(ReachabilityTest, FixedAnswerIsPostedWithoutProbing)
{
    // Both fixed answers contradict what a real probe would find: false for a server that listens,
    // true for a name under .invalid, which is reserved and never resolves.
    net::Reachability::setFixedAnswer(false);
    schoolserver::SchoolServer server;
    server.start();
    EXPECT_EQ(probe(server.baseUrl()), false);
    net::Reachability::setFixedAnswer(true);
    EXPECT_EQ(probe("http://host.invalid/"), true);
}

TEST_F(ReachabilityTest, HostAndPortOfAddresses)
{
    using HP = std::optional<std::pair<std::string, int>>;
    // Without a port the scheme decides, 80 or 443. The user part and the brackets of an IPv6
    // address are dropped, while a missing host or port 0 gives no result.
    const std::vector<std::pair<std::string, HP>> cases = {
        {"http://127.0.0.1:8090/x?y", HP{{"127.0.0.1", 8090}}},
        {"http://school.example/", HP{{"school.example", 80}}},
        {"https://school.example", HP{{"school.example", 443}}},
        {"http://user@[::1]:81/", HP{{"::1", 81}}},
        {"http:///path", std::nullopt},
        {"http://host:0/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(net::Reachability::hostAndPort(url), expected) << url;
}

}  // namespace

namespace {

class NetworkStatusTest : public ReachabilityTest {
protected:
    NetworkStatusTest()
    {
        // Set before the observer is added, so this change is not counted and a test starts from
        // WiFi with changes at 0.
        net::Reachability::setStatus(net::Reachability::Status::WiFi);
        token = fnd::NotificationCenter::defaultCenter().addObserver(net::Reachability::kChangedNotification, nullptr,
                                                                     [this](const fnd::Notification&) { ++changes; });
    }
    ~NetworkStatusTest() override
    {
        // The observer goes first: its callback captures this fixture, and the return to WiFi
        // below may send a notification.
        fnd::NotificationCenter::defaultCenter().removeObserver(token);
        net::Reachability::setMobileDataReporter(nullptr);
        net::Reachability::setStatus(net::Reachability::Status::WiFi);
    }
    // Waits for a notification, so it suits only refreshes that change the status; with an
    // unchanged one it would sit out the whole of kPatience before returning.
    net::Reachability::Status refreshed(const std::string& url)
    {
        const int before = changes;
        net::Reachability::refreshStatus(url);
        main.loop->runUntil([&] { return changes > before; }, testsupport::kPatience);
        return net::Reachability::status();
    }

    int changes = 0;
    fnd::ObserverToken token;
};

TEST_F(NetworkStatusTest, EveryChangeIsNotifiedOnceAndRepeatsAreNot)
{
    using S = net::Reachability::Status;
    // Starting from WiFi, the changes are to MobileData, None and WiFi, which makes 3; the two
    // repeats add nothing.
    for (S status : {S::MobileData, S::MobileData, S::None, S::WiFi, S::WiFi}) net::Reachability::setStatus(status);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(net::Reachability::status(), S::WiFi);
}

TEST_F(NetworkStatusTest, TheProbeAndTheHostsMediumGiveTheStatus)
{
    using S = net::Reachability::Status;
    // The expected statuses run None, WiFi, MobileData, None, each different from the one before,
    // as refreshed() needs.
    net::Reachability::setFixedAnswer(false);
    EXPECT_EQ(refreshed("http://127.0.0.1:1"), S::None);
    net::Reachability::setFixedAnswer(true);
    EXPECT_EQ(refreshed("http://127.0.0.1:1"), S::WiFi) << "a host that cannot tell counts as WiFi";
    net::Reachability::setMobileDataReporter([] { return true; });
    EXPECT_EQ(refreshed("http://127.0.0.1:1"), S::MobileData);
    net::Reachability::setFixedAnswer(false);
    EXPECT_EQ(refreshed("http://127.0.0.1:1"), S::None) << "no answer wins over the medium";
}

}  // namespace
