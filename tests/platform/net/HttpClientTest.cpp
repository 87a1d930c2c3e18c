/*
 * Runs net::HttpClient against an in-process SchoolServer and checks what reaches its handlers:
 * replies, progress, size limits, failures and silence after a cancel. A test sets up paths on the
 * server, starts transfers through the fixture's helpers, then runs the virtual main loop until
 * the handlers have filled an Outcome. The handlers hold that Outcome by reference, so it has to
 * live until the transfer has reported or was cancelled. BlockingFetch and FileDownload join in
 * where they have to keep the same rule as the client.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/BlockingFetch.h"
#include "platform/net/FileDownload.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "schoolserver/SchoolServer.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using schoolserver::SchoolServer;

namespace http_client_test {

constexpr auto kWait = testsupport::kPatience;

// A large reply as a file goes: unpacked, in many pieces. (The server packs text before it sends it, which for
// megabytes takes it a while, and leaves a few bytes on the wire.)
SchoolServer::Reply binary(std::string body)
{
    SchoolServer::Reply reply{200, std::move(body)};
    reply.contentType = "application/octet-stream";
    return reply;
}

// What one transfer reported. Completed and failed calls share the one counter, so a doubled or
// mixed report shows up as 2; progress calls are not counted.
struct Outcome {
    std::optional<net::HttpResponse> response;
    std::optional<net::HttpError> error;
    int reports = 0;
    // Starts true and is only and-ed afterwards, so one report on a wrong thread leaves it false
    // for good. It says nothing until there has been a report.
    bool onMainThread = true;
    std::vector<std::int64_t> progress;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    net::HttpClient::TaskId fetch(const std::string& path, Outcome& outcome,
                                  std::chrono::milliseconds idle = std::chrono::milliseconds(5000))
    {
        net::HttpRequest request;
        request.url = server.baseUrl() + path;
        request.idleTimeout = idle;
        return fetchRequest(request, outcome);
    }

    // Wires the handlers to the Outcome and starts the transfer. The count rises before the result
    // is stored, but both happen in one handler call, so a predicate run by the same loop sees
    // both or neither.
    net::HttpClient::TaskId fetchRequest(net::HttpRequest request, Outcome& outcome)
    {
        net::HttpClient::Handlers handlers;
        handlers.completed = [this, &outcome](net::HttpResponse response) {
            note(outcome);
            outcome.response = std::move(response);
        };
        handlers.failed = [this, &outcome](net::HttpError error) {
            note(outcome);
            outcome.error = std::move(error);
        };
        handlers.progress = [&outcome](std::int64_t received, std::int64_t) { outcome.progress.push_back(received); };
        return client.start(std::move(request), std::move(handlers));
    }

    void note(Outcome& outcome)
    {
        ++outcome.reports;
        // Asks for both: the loop must be the current one, and the thread must be the one that
        // built the fixture.
        outcome.onMainThread = outcome.onMainThread && main.loop->isCurrent() &&
                               std::this_thread::get_id() == testThread;
    }

    // False when kWait passes without a report, so tests assert on it before they read the
    // response or the error.
    bool waitFor(const Outcome& outcome) { return main.loop->runUntil([&] { return outcome.reports > 0; }, kWait); }

    fnd::test::VirtualMainLoop main;
    std::thread::id testThread = std::this_thread::get_id();
    SchoolServer server;
    // Declared last and therefore destroyed first, while the server and the loop that its
    // transfers use still exist.
    net::HttpClient client;
};

TEST_F(HttpClientTest, DeliversStatusAndBodyOnTheMainLoop)
{
    server.setFile("/a.txt", {200, "hello"});
    // An HTTP error status is still a reply: the 500 has to come through the completed handler
    // with isSuccess() false, not through the failed one.
    server.setFile("/broken", {500, "oops"});
    Outcome ok, broken;
    fetch("/a.txt", ok);
    fetch("/broken", broken);
    ASSERT_TRUE(main.loop->runUntil([&] { return ok.reports && broken.reports; }, kWait));
    ASSERT_TRUE(ok.response);
    EXPECT_EQ(ok.response->status, 200);
    EXPECT_EQ(ok.response->body, "hello");
    EXPECT_TRUE(ok.onMainThread);
    ASSERT_TRUE(broken.response);
    EXPECT_EQ(broken.response->status, 500);
    EXPECT_FALSE(broken.response->isSuccess());
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, ReportsProgressForLargeBodies)
{
    const std::string big(3 * 1024 * 1024, 'x');
    server.setFile("/big", binary(big));
    Outcome outcome;
    fetch("/big", outcome);
    ASSERT_TRUE(waitFor(outcome));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->body.size(), big.size());
    ASSERT_FALSE(outcome.progress.empty());
    // Equal neighbours pass as sorted. The last value may stay below the 3145728 bytes of the body
    // but must not exceed them.
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_LE(outcome.progress.back(), static_cast<std::int64_t>(big.size()));
}

TEST_F(HttpClientTest, RepliesOverTheRequestsLimitFailAndSaySo)
{
    // The limit is inclusive: with maxReplyBytes at 4000, 4000 bytes pass and 4001 fail. The 3 MiB
    // reply covers one that arrives in many pieces, where going on after the first refusal could
    // report twice.
    server.setFile("/limit", {200, std::string(4000, 'x')});
    server.setFile("/over", {200, std::string(4001, 'x')});
    server.setFile("/huge", binary(std::string(3 * 1024 * 1024, 'x')));
    Outcome atLimit, over, huge;
    // Pointers, because an initializer list holds copies: an Outcome stored by value here would be
    // filled in the copy and leave the test's own one empty.
    for (auto [path, outcome] : {std::pair{"/limit", &atLimit}, std::pair{"/over", &over}, std::pair{"/huge", &huge}}) {
        net::HttpRequest request;
        request.url = server.baseUrl() + path;
        request.maxReplyBytes = 4000;
        fetchRequest(request, *outcome);
    }
    ASSERT_TRUE(main.loop->runUntil([&] { return atLimit.reports && over.reports && huge.reports; }, kWait));
    ASSERT_TRUE(atLimit.response);
    EXPECT_EQ(atLimit.response->body.size(), 4000u);
    for (const Outcome* outcome : {&over, &huge}) {
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->kind, net::HttpError::Kind::Other);
        EXPECT_EQ(outcome->error->message, "the reply is larger than 4000 bytes");
        EXPECT_EQ(outcome->reports, 1);
    }
    EXPECT_EQ(client.activeCount(), 0u);

    const auto idle = std::chrono::milliseconds(5000);
    // The blocking call keeps the same bound: 4000 bytes come back whole, while 4001 give a result
    // that tests false, not a body cut at the limit.
    EXPECT_EQ(net::BlockingFetch::get(server.baseUrl() + "/limit", idle, 4000), std::string(4000, 'x'));
    EXPECT_FALSE(net::BlockingFetch::get(server.baseUrl() + "/over", idle, 4000));
}

TEST_F(HttpClientTest, FailuresAreReportedOnceWithTheirKind)
{
    // The fourth field makes the server hold the reply until releaseStalls(); the fifth, set for
    // "/cut", has to end in a connection error.
    server.setFile("/stall", {200, "late", false, true});
    server.setFile("/cut", {200, "partial", false, false, true});
    Outcome stalled, cut, refused;
    // The stalled reply must run into the idle timeout, so it gets 200 ms here instead of the
    // default 5 seconds.
    fetch("/stall", stalled, std::chrono::milliseconds(200));
    fetch("/cut", cut);
    // Gives an address where nothing listens: the port was open a moment ago and is closed by
    // stop(). The address is read while the server still runs.
    SchoolServer closed;
    closed.start();
    const std::string closedBase = closed.baseUrl();
    closed.stop();
    net::HttpRequest request;
    request.url = closedBase + "/x";
    fetchRequest(request, refused);
    ASSERT_TRUE(main.loop->runUntil([&] { return stalled.reports && cut.reports && refused.reports; }, kWait));
    // Lets the late reply go after its timeout was reported and runs the loop for another 100 ms;
    // the predicate is never true, so the wait lasts its full time. A second report would then
    // raise the count to 2.
    server.releaseStalls();
    main.loop->runUntil([] { return false; }, std::chrono::milliseconds(100));
    for (const Outcome* outcome : {&stalled, &cut, &refused}) {
        EXPECT_EQ(outcome->reports, 1);
        EXPECT_TRUE(outcome->error.has_value());
        EXPECT_TRUE(outcome->onMainThread);
    }
    EXPECT_EQ(stalled.error->kind, net::HttpError::Kind::Timeout);
    EXPECT_EQ(cut.error->kind, net::HttpError::Kind::Connection);
    EXPECT_EQ(refused.error->kind, net::HttpError::Kind::Connection);
}

TEST_F(HttpClientTest, CancelledTransferReportsNothing)
{
    server.setFile("/stall", {200, "late", false, true});
    Outcome outcome;
    const auto id = fetch("/stall", outcome);
    // Waits until the server has the request, so that the cancel meets a transfer under way and
    // not one that has yet to begin.
    ASSERT_TRUE(server.waitForRequests(1, kWait));
    client.cancel(id);
    // Checked before the loop runs again: the cancelled transfer must leave the count at once, not
    // with some later task.
    EXPECT_EQ(client.activeCount(), 0u);
    server.releaseStalls();
    main.loop->runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(outcome.reports, 0);
}

TEST_F(HttpClientTest, ATransferUnderWayDoesNotKeepItsLoopAlive)
{
    // A loop dropped by its owner must go at once on the owner's thread, with its pending tasks; kept by the
    // transfer's thread, it would be destroyed there later, and whatever its tasks hold with it.
    server.setFile("/stall", {200, "late", false, true});
    // A loop of its own, not the fixture's, so that the test holds the owning pointer and can drop
    // it; the weak pointer shows whether anyone else kept it.
    auto loop = std::make_shared<fnd::RunLoop>(main.clock);
    const std::weak_ptr<fnd::RunLoop> watched = loop;
    net::HttpRequest request;
    request.url = server.baseUrl() + "/stall";
    client.start(request, {[](net::HttpResponse) {}, [](net::HttpError) {}, nullptr}, loop);
    TempDir temp;
    const auto download = net::FileDownload::start(request.url, temp.path() / "file",
                                                   std::chrono::milliseconds(5000), {}, loop);
    // Both transfers, the client's and the download's, must have reached the server; otherwise the
    // loop might be dropped before one of them had a chance to hold it.
    ASSERT_TRUE(server.waitForRequests(2, kWait));
    loop.reset();
    EXPECT_TRUE(watched.expired());
    download->cancel();
    server.releaseStalls();
}

TEST_F(HttpClientTest, CertificateErrorsAreNotIgnored)
{
    // The plain server speaks no TLS: an https address to it must fail, never fall back.
    server.setFile("/a.txt", {200, "hello"});
    net::HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/a.txt";
    Outcome outcome;
    fetchRequest(request, outcome);
    ASSERT_TRUE(waitFor(outcome));
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.response);
}

TEST_F(HttpClientTest, SchemesOtherThanHttpAreRefused)
{
    net::HttpRequest request;
    request.url = "file:///etc/hostname";
    Outcome outcome;
    fetchRequest(request, outcome);
    // The refusal is expected as an ordinary report to the failed handler, so a caller needs no
    // second way to learn of a bad scheme.
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_TRUE(outcome.error);
}

}  // namespace http_client_test
