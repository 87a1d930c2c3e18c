/*
 * Uploads a 3 MiB file through the exam score upload to a local school server and checks both ends
 * of the exchange. The fixture points the configuration at the server and puts the file into the
 * documents folder; the upload's handlers then write into an Outcome while the test runs the main
 * loop. The site object scripts the reply and records the query, parts and fields it received. The
 * tests cover an accepted upload, refused and broken replies, a cancel and unusable file names.
 */
#include "core/support/AppEnvironment.h"
#include "core/transfer/ExamScoreUpload.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/net/MultipartPost.h"
#include "schoolserver/HomeworkSite.h"
#include "schoolserver/SchoolServer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace exam_score_upload_test {

using Reply = schoolserver::SchoolServer::Reply;

class ExamScoreUploadTest : public ::testing::Test {
protected:
    // The server starts first because the configuration needs its base URL. The documents folder
    // lies under the home root that the environment member has already set.
    ExamScoreUploadTest()
    {
        server.start();
        site = schoolserver::HomeworkSite::install(server, {}, {});
        nlohmann::json values = {{"servers", {{"examScore", server.baseUrl()}}}, {"examScore", {{"uploadToken", 7}}}};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        std::filesystem::create_directories(fnd::StorageFolders::documents());
        std::ofstream(fnd::StorageFolders::documents() / kZip, std::ios::binary) << zipBytes;
    }
    ~ExamScoreUploadTest() override
    {
        // Replies held back on purpose are let go before the server is stopped.
        server.releaseStalls();
        server.stop();
        fnd::Configuration::setShared(nullptr);
    }

    // The number of ends is counted rather than flagged, so a second call of the done handler
    // shows up.
    struct Outcome {
        int ends = 0;
        std::optional<ExamScoreUpload::Accepted> accepted;
        std::vector<double> progress;
    };

    // The handlers keep a reference to the outcome, so it must outlive the upload or at least its
    // last callback.
    std::shared_ptr<net::MultipartPost> upload(Outcome& outcome, std::chrono::milliseconds idle = ExamScoreUpload::kIdleTimeout)
    {
        ExamScoreUpload::Handlers handlers;
        handlers.progress = [&outcome](double fraction) { outcome.progress.push_back(fraction); };
        handlers.done = [&outcome](std::optional<ExamScoreUpload::Accepted> accepted) {
            ++outcome.ends;
            outcome.accepted = std::move(accepted);
        };
        handlers.idleTimeout = idle;
        return ExamScoreUpload::start(kZip, "parlora", std::move(handlers));
    }

    void waitFor(const std::function<bool()>& done)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on, so it needs checks of
        // its own after the wait.
        ASSERT_TRUE(testsupport::waitFor(environment.loop(), done)) << "timed out";
    }
    // The condition is never true, so the loop runs for the full 200 ms and late callbacks get
    // their chance.
    void settle() { environment.loop().runUntil([] { return false; }, std::chrono::milliseconds(200)); }

    static constexpr const char* kZip = "d1_42_20260304143000.zip";
    // Large enough that libcurl reports the upload in several steps.
    const std::string zipBytes = [] {
        std::string bytes(3u << 20, '\0');
        // The i / 251 term breaks the 256-byte period that i * 131 alone would have, so swapped or
        // repeated blocks can be told apart.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
        return bytes;
    }();
    AppEnvironment environment;
    schoolserver::SchoolServer server;
    std::shared_ptr<schoolserver::HomeworkSite> site;
};

TEST_F(ExamScoreUploadTest, SendsTheQueryAndThePartsInOrderAndReadsScoreIdAndScore)
{
    site->setScriptedExamReply(Reply{200, R"({"status":0,"scoreId":1234,"score":87})"});
    Outcome outcome;
    upload(outcome);
    waitFor([&] { return outcome.ends > 0; });
    settle();
    ASSERT_EQ(outcome.ends, 1);
    ASSERT_TRUE(outcome.accepted);
    // The reply holds the id as a number, 1234, and it is handed on as text.
    EXPECT_EQ(outcome.accepted->scoreId, "1234");
    EXPECT_EQ(outcome.accepted->score, 87);
    ASSERT_EQ(site->examUploads().size(), 1u);
    const nlohmann::json sent = site->examUploads()[0];
    const std::string size = std::to_string(zipBytes.size());
    using Pair = std::pair<std::string, std::string>;
    // The order counts here: the query puts the domain before the token, the form fields put it
    // after, and the file itself is the first part.
    EXPECT_EQ(sent["query"], nlohmann::json(std::vector<Pair>{{"filename", kZip}, {"domain", "parlora"}, {"token", "7"},
                                                               {"fileSize", size}}));
    EXPECT_EQ(sent["parts"], (nlohmann::json{"file", "filename", "token", "domain", "fileSize"}));
    EXPECT_EQ(sent["fields"], nlohmann::json(std::vector<Pair>{{"filename", kZip}, {"token", "7"}, {"domain", "parlora"},
                                                                {"fileSize", size}}));
    ASSERT_FALSE(outcome.progress.empty());
    // Equal neighbours are allowed; a step backwards is not.
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_GE(outcome.progress.front(), 0.0);
    EXPECT_EQ(outcome.progress.back(), 1.0);
}

TEST_F(ExamScoreUploadTest, TheZipGoesAsItsBytes)
{
    // The site keeps the zip it received in its folder.
    const auto kept = environment.home() / "site";
    // Replaces the site installed by the constructor with one that has a folder to keep uploads
    // in.
    site = schoolserver::HomeworkSite::install(server, kept, {});
    Outcome outcome;
    upload(outcome);
    waitFor([&] { return outcome.ends > 0; });
    ASSERT_TRUE(outcome.accepted);
    std::ifstream in(kept / "received" / "examscore" / "1.zip", std::ios::binary);
    const std::string received{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(received == zipBytes);
}

TEST_F(ExamScoreUploadTest, EveryRefusalOrBreakGivesOneFailure)
{
    // Some refused replies look usable in part: status 1 comes with an id and a score, and the
    // server error has a body that would pass with a 200.
    const std::vector<std::pair<std::string, Reply>> replies = {
        {"status 1", Reply{200, R"({"status":1,"scoreId":5,"score":80})"}},
        {"no score id", Reply{200, R"({"status":0,"score":80})"}},
        {"not json", Reply{200, "not json"}},
        {"server error", Reply{500, R"({"status":0,"scoreId":5})"}},
        {"cut", Reply{200, R"({"status":0,"scoreId":5})", false, false, true}},
        {"stall", Reply{200, "", false, true}},
    };
    for (const auto& [name, reply] : replies) {
        site->setScriptedExamReply(reply);
        Outcome outcome;
        // The short idle limit lets the stalled reply fail within the test instead of after the
        // default time.
        upload(outcome, std::chrono::seconds(1));
        waitFor([&] { return outcome.ends > 0; });
        settle();
        EXPECT_EQ(outcome.ends, 1) << name;
        EXPECT_FALSE(outcome.accepted) << name;
        // Frees the stalled reply before the next case uses the same server.
        server.releaseStalls();
    }
}

TEST_F(ExamScoreUploadTest, ACancelReportsNothing)
{
    site->setScriptedExamReply(Reply{200, "", false, true});
    Outcome outcome;
    auto request = upload(outcome);
    // Waits until the site has the upload, so the cancel meets a request that is only waiting for
    // its reply.
    waitFor([&] { return site->examUploads().size() == 1; });
    request->cancel();
    // Letting the reply go after the cancel gives it the chance to arrive late, and it must still
    // not reach the handler.
    server.releaseStalls();
    settle();
    EXPECT_EQ(outcome.ends, 0);
}

// The names climb out of the folder, are empty or point into a subfolder. The caller still hears
// of the failure exactly once, but the site receives nothing.
TEST_F(ExamScoreUploadTest, ANameThatIsNoPlainFileNameFailsWithoutARequest)
{
    for (const std::string name : {"../d.zip", "", "a/b.zip"}) {
        int ends = 0;
        ExamScoreUpload::start(name, "parlora", [&](std::optional<std::string> scoreId) {
            ++ends;
            EXPECT_FALSE(scoreId);
        });
        settle();
        EXPECT_EQ(ends, 1) << name;
    }
    EXPECT_TRUE(site->examUploads().empty());
}

}  // namespace exam_score_upload_test
