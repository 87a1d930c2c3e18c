#include "platform/foundation/Base64.h"
#include "schoolserver/SchoolServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <thread>

using schoolserver::SchoolServer;

namespace school_server_stall_test {

constexpr auto kWait = testsupport::kPatience;
constexpr int kRounds = 100;

// A stalled reply released the moment its request shows up in the record must still go on:
// the release can land before the serving thread has begun to wait for it.
class SchoolServerStallTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Fetches `path` on a thread of its own; the answer's body, or "failed" when none came.
    std::future<std::string> fetch(const std::string& path, const httplib::Params& params = {})
    {
        return std::async(std::launch::async, [this, path, params] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_read_timeout(kWait * 2);
            httplib::Result result = client.Get(path, params, httplib::Headers());
            return result && result->status == 200 ? result->body : std::string("failed");
        });
    }

    // Stalls requests for `path` one after another, releasing each as soon as it is recorded,
    // and expects every one answered.
    void releaseRightAfterRecording(const std::string& path, const httplib::Params& params = {})
    {
        for (int round = 0; round < kRounds; ++round) {
            std::future<std::string> body = fetch(path, params);
            ASSERT_TRUE(server.waitForRequests(round + 1, kWait)) << "round " << round;
            server.releaseStalls();
            ASSERT_EQ(body.wait_for(kWait), std::future_status::ready) << "release lost in round " << round;
            ASSERT_EQ(body.get(), "late") << "round " << round;
        }
    }

    SchoolServer server;
};

TEST_F(SchoolServerStallTest, StalledFileGoesOnWhenReleasedRightAfterItsRequestIsRecorded)
{
    server.setFile("/stall", {200, "late", false, true});
    releaseRightAfterRecording("/stall");
}

TEST_F(SchoolServerStallTest, StalledActionGoesOnWhenReleasedWhileItsHandlerIsStillAnswering)
{
    // A handler that takes a moment to build its reply holds the request between being
    // recorded and stalling, which is where a release used to be dropped.
    server.setHandler("slow", [](const SchoolServer::Request&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return SchoolServer::Reply{200, "late", false, true};
    });
    const std::string msg = fnd::Base64::encode("{'action':'slow','paras':[]}");
    releaseRightAfterRecording("/webinterface/webcall.action", {{"msg", msg}});
}

TEST_F(SchoolServerStallTest, ReleaseBeforeARequestDoesNotLetItThrough)
{
    server.releaseStalls();
    server.setFile("/stall", {200, "late", false, true});
    std::future<std::string> body = fetch("/stall");
    ASSERT_TRUE(server.waitForRequests(1, kWait));
    EXPECT_EQ(body.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    server.releaseStalls();
    ASSERT_EQ(body.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(body.get(), "late");
}

}  // namespace school_server_stall_test
