// What the `school-server` executable takes in and keeps of uploads, seen by a client: every body bounded before it
// is read (by its method, its path, its announced length and the room left), forms bounded as they are read,
// unsigned recordings refused before their file, quotas that hold under concurrent uploads, room taken only as
// bodies arrive and bodies slower than the minimum rate dropped, records of bounded size read back at the start
// (unreadable ones set aside), numbered records never written over after a gap, no spooled file or half upload
// left by a crash, and a log line for every refusal.
#include "ServerProcess.h"
#include "StreamedRequest.h"

#include "core/zip/ZipArchive.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Configuration.h"
#include "core/request/RequestEnvelope.h"
#include "schoolserver/HomeworkSite.h"
#include "schoolserver/SchoolServer.h"
#include "schoolserver/StaleFiles.h"
#include "schoolserver/UploadQuota.h"
#include "schoolserver/UploadReceiver.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <latch>
#include <random>
#include <thread>

namespace upload_bounds_test {

namespace fs = std::filesystem;
using schoolserver::HomeworkSite;
using schoolserver::UploadReceiver;

const char* const kRecordingsPath = "/estore/upload/upload!uploadMp3Record2.action";

using streamed::closing;
using streamed::fieldPart;
using streamed::fileHead;
using StreamedBody = streamed::Body;
using Answer = streamed::Answer;

// A zip holding one entry of `bytes` random bytes (they do not compress).
std::string randomZip(const fs::path& folder, std::size_t bytes)
{
    std::mt19937 random(7);
    std::string entry(bytes, '\0');
    for (char& c : entry)
        c = static_cast<char>(random());
    testsupport::writeFile(folder / "1.mp3", entry);
    ZipArchive zip;
    EXPECT_TRUE(zip.createZipFile2((folder / "r.zip").string()));
    EXPECT_TRUE(zip.addFileToZip((folder / "1.mp3").string(), "1.mp3"));
    EXPECT_TRUE(zip.closeZipFile2());
    return testsupport::readFile(folder / "r.zip");
}

// A zip of `count` entries "0001.mp3"... of `bytes` random bytes each.
std::string manyEntriesZip(const fs::path& folder, std::size_t count, std::size_t bytes)
{
    std::mt19937 random(11);
    fs::create_directories(folder);
    ZipArchive zip;
    EXPECT_TRUE(zip.createZipFile2((folder / "many.zip").string()));
    for (std::size_t i = 1; i <= count; ++i) {
        std::string entry(bytes, '\0');
        for (char& c : entry)
            c = static_cast<char>(random());
        char name[16];
        std::snprintf(name, sizeof name, "%04zu.mp3", i);
        testsupport::writeFile(folder / name, entry);
        EXPECT_TRUE(zip.addFileToZip((folder / name).string(), name));
    }
    EXPECT_TRUE(zip.closeZipFile2());
    return testsupport::readFile(folder / "many.zip");
}

// The regular files below `folder` whose name ends in `suffix`.
std::size_t filesBelow(const fs::path& folder, const std::string& suffix = {})
{
    std::size_t count = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        count += it->is_regular_file(ec) && name.size() >= suffix.size() &&
                         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0
                     ? 1
                     : 0;
    }
    return count;
}

std::string shippedSigningConstant()
{
    return fnd::Configuration::fromFiles(fs::path(PARLORA_RESOURCES_DIR) / "config" / "defaults.json", {})
        .string("upload.signingConstant");
}

class UploadBoundsTest : public ::testing::Test {
protected:
    ~UploadBoundsTest() override { ::unsetenv("PARLORA_CONFIG"); }

    // Starts the server; with `settings` of "schoolServer" (a total quota...), through a configuration of its own.
    void start(const nlohmann::json& settings = nlohmann::json::object())
    {
        fs::create_directories(data);
        if (!settings.empty()) {
            testsupport::writeFile(root.path() / "config.json", nlohmann::json({{"schoolServer", settings}}).dump());
            ::setenv("PARLORA_CONFIG", (root.path() / "config.json").c_str(), 1);
        }
        server = std::make_unique<ServerProcess>(data, log);
    }
    httplib::Result postExamScore(const std::string& zip, httplib::MultipartFormDataItems fields = {}) const
    {
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(60, 0);
        client.set_write_timeout(60, 0);
        fields.push_back({"file", zip, "t1.zip", "application/zip"});
        return client.Post(std::string(HomeworkSite::kExamScorePath) + "?filename=t1.zip", fields);
    }
    // The exam-score upload's score id, 0 when it got none.
    long long examScoreId(const std::string& zip) const
    {
        auto reply = postExamScore(zip);
        const nlohmann::json body = reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
        return body.is_object() ? body.value("scoreId", 0LL) : 0;
    }
    httplib::Result postRecordings(const std::string& zip, const std::string& name) const
    {
        const std::string date = "2026-03-07 09:05:02";
        const std::string sign = UploadReceiver::signature("1", date, "43", kDevice, shippedSigningConstant());
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(60, 0);
        client.set_write_timeout(60, 0);
        const httplib::MultipartFormDataItems items = {{"index", "1", "", ""},  {"date", date, "", ""},
                                                       {"appCode", "43", "", ""}, {"mac", kDevice, "", ""},
                                                       {"sign", sign, "", ""},   {"file", zip, name + ".zip", "application/x-zip-compressed"}};
        return client.Post(kRecordingsPath, items);
    }
    std::string serverLog()
    {
        server->stop();
        return testsupport::readFile(log);
    }

    static constexpr const char* kDevice = "AB-CD-EF-01-02-03";
    TempDir root;
    const fs::path data = root.path() / "data";
    const fs::path log = root.path() / "server.log";
    std::unique_ptr<ServerProcess> server;
};

// 1,500 fields of 64,000 bytes (each under the limit of one field) to the exam-score servlet: refused while the
// form is read, and a line in the log says so.
TEST_F(UploadBoundsTest, ManyFieldsAreRefusedWhileTheFormIsRead)
{
    start();
    const std::string value(64000, 'v');
    StreamedBody body;
    body.length = 1500 * fieldPart("f0000", value).size() + fileHead("file", "t1.zip").size() + 2 + closing().size();
    body.piece = [&](std::size_t index) -> std::string {
        if (index < 1500) {
            char name[8];
            std::snprintf(name, sizeof name, "f%04zu", index);
            return fieldPart(name, value);
        }
        return index == 1500 ? fileHead("file", "t1.zip") + "PK" + closing() : std::string();
    };
    const Answer answer = streamed::post(server->port(), HomeworkSite::kExamScorePath, body);
    EXPECT_EQ(answer.status, 413);
    EXPECT_LT(answer.sent, body.length / 4) << "refused while being read, never after";
    EXPECT_FALSE(fs::exists(data / "received" / "examscore"));
    EXPECT_NE(serverLog().find("upload refused: " + std::string(HomeworkSite::kExamScorePath) + " 413"), std::string::npos);
}

// An unsigned recordings upload of 250 MB is refused as its file begins.
TEST_F(UploadBoundsTest, AnUnsignedRecordingsUploadIsRefusedBeforeItsFile)
{
    start();
    const std::string fields = fieldPart("index", "1") + fieldPart("date", "2026-03-07 09:05:02") +
                               fieldPart("appCode", "43") + fieldPart("mac", "AB-CD-EF-01-02-03") +
                               fieldPart("sign", std::string(32, 'F')) + fileHead("file", "202637952.zip");
    const std::size_t slice = 1 << 20, slices = 250;
    const std::string zeros(slice, '\0');
    StreamedBody body;
    body.length = fields.size() + slice * slices + closing().size();
    body.piece = [&](std::size_t index) -> std::string {
        if (index == 0)
            return fields;
        if (index <= slices)
            return zeros;
        return index == slices + 1 ? closing() : std::string();
    };
    const Answer answer = streamed::post(server->port(), kRecordingsPath, body);
    EXPECT_EQ(answer.status, 403);
    EXPECT_LT(answer.sent, std::uint64_t{32} << 20) << "of " << body.length << " bytes";
    const std::string text = serverLog();
    EXPECT_NE(text.find("upload refused: the signature does not match"), std::string::npos) << text;
}

// The record of an exam score keeps the fields the servlet needs, none other.
TEST_F(UploadBoundsTest, TheExamScoreRecordKeepsOnlyItsFields)
{
    start();
    auto reply = postExamScore("PKzip", {{"filename", "t1.zip", "", ""},
                                         {"domain", "parlora", "", ""},
                                         {"junk", std::string(60000, 'j'), "", ""},
                                         {"fileSize", "5", "", ""}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    const std::string kept = testsupport::readFile(data / "received" / "examscore" / "1.json");
    EXPECT_EQ(kept.find("junk"), std::string::npos) << kept.substr(0, 200);
    EXPECT_LT(kept.size(), 2000u);
    EXPECT_NE(kept.find("parlora"), std::string::npos);
}

// A record of 60 MB an earlier server wrote is not read back whole at the start; its score id still counts.
TEST_F(UploadBoundsTest, WhatTheServerReadsBackAtTheStartIsBounded)
{
    fs::create_directories(data / "received" / "examscore");
    {
        std::ofstream record(data / "received" / "examscore" / "1.json");
        record << R"({"query": [], "file": "file", "parts": [], "fields": [)";
        for (int field = 0; field < 940; ++field)
            record << (field ? "," : "") << "[\"f" << field << "\", \"" << std::string(64000, 'x') << "\"]";
        record << R"(], "scoreId": 1001, "score": 86.5})";
    }
    start();
    const std::uint64_t peak = streamed::memoryKb(server->pid(), "VmHWM");
    EXPECT_GT(peak, 0u);
    EXPECT_LT(peak, 48u * 1024u) << "kB at the peak, with a 60 MB record on disk";
    auto reply = postExamScore("PKzip");
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(reply->body, nullptr, false).value("scoreId", 0), 1002) << "ids go on after 1001";
}

// Ten uploads of 15 MB whose last bytes arrive at once (those refused for want of room before they are read), under
// a total quota of 50 MB, keep at most 50 MB, of either kind.
TEST_F(UploadBoundsTest, ConcurrentUploadsStayWithinTheQuota)
{
    constexpr std::uint64_t kQuota = 50ull << 20;
    start({{"uploadQuotaTotal", kQuota}});
    const std::string zip = randomZip(root.path(), 15u << 20);
    const std::string device = "AB-CD-EF-01-02-03", date = "2026-03-07 09:05:02";
    const std::string signature = UploadReceiver::signature("1", date, "43", device, shippedSigningConstant());
    for (const bool recordings : {true, false}) {
        SCOPED_TRACE(recordings ? "recordings" : "exam scores");
        std::vector<int> statuses(10);
        std::latch allSent(10);
        std::vector<std::thread> uploads;
        for (int i = 0; i < 10; ++i)
            uploads.emplace_back([&, i] {
                const std::string head = (recordings ? fieldPart("index", "1") + fieldPart("date", date) +
                                                           fieldPart("appCode", "43") + fieldPart("mac", device) +
                                                           fieldPart("sign", signature)
                                                     : std::string()) +
                                         fileHead("file", (recordings ? "2026379" + std::to_string(i) : "t1") + ".zip");
                StreamedBody body;
                body.length = head.size() + zip.size() + closing().size();
                body.piece = [&](std::size_t index) {
                    return index == 0 ? head : index == 1 ? zip : index == 2 ? closing() : std::string();
                };
                bool arrived = false;
                const Answer answer = streamed::post(server->port(), recordings ? kRecordingsPath : HomeworkSite::kExamScorePath,
                                                 body, [&] {
                                                     arrived = true;
                                                     allSent.arrive_and_wait();
                                                 });
                if (!arrived)  // refused before its last bytes
                    allSent.count_down();
                statuses[static_cast<std::size_t>(i)] = answer.status;
            });
        for (std::thread& upload : uploads)
            upload.join();
        EXPECT_LE(schoolserver::UploadQuota::usage(data / "received"), kQuota);
        EXPECT_GE(std::count(statuses.begin(), statuses.end(), 200), 1) << "some fit";
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200) + std::count(statuses.begin(), statuses.end(), 507), 10)
            << testing::PrintToString(statuses);
        fs::remove_all(data / "received");
    }
}

// A server killed while a file arrives leaves its spooled part; the next start removes it and says so, whether
// the killed server was reaped already or is still a zombie when the new one starts at once.
TEST_F(UploadBoundsTest, ACrashLeavesNoSpooledFileForEver)
{
    for (const bool reaped : {true, false}) {
        SCOPED_TRACE(reaped ? "reaped" : "still a zombie");
        start();
        const fs::path spool = data / "received" / ".incoming";
        auto spooling = [&] {
            std::error_code ec;
            return fs::exists(spool, ec) && !fs::is_empty(spool, ec);
        };
        std::thread slow([&] {
            StreamedBody body;
            body.length = fileHead("file", "t1.zip").size() + (64u << 20) + closing().size();
            body.piece = [&](std::size_t index) -> std::string {
                if (index == 0)
                    return fileHead("file", "t1.zip") + "PK";
                while (!spooling())  // holds the upload open until the spooling began
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return std::string(1 << 20, 'z');
            };
            streamed::post(server->port(), HomeworkSite::kExamScorePath, body);
        });
        ASSERT_TRUE(testsupport::waitUntil(spooling)) << "the upload is being spooled";
        const pid_t killed = server->pid();
        ::kill(killed, SIGKILL);
        slow.join();
        if (reaped)
            server->stop();
        else
            ASSERT_TRUE(testsupport::waitUntil([&] { return schoolserver::StaleFiles::processState(killed) == 'Z'; }));
        auto next = std::make_unique<ServerProcess>(data, log);
        EXPECT_TRUE(fs::is_empty(spool));
        server = std::move(next);  // reaps the killed process, when it is still a zombie
        EXPECT_NE(serverLog().find("removed 1 files of uploads an earlier run left unfinished"), std::string::npos);
    }
}

// Bodies the server has no use for, or that announce more than it takes, are refused before a byte of them is read,
// whatever the method: each request streams 64 MiB after its head, and the answer comes while the server has taken
// no more than the sockets hold; the server's memory stays small throughout.
TEST_F(UploadBoundsTest, EveryBodyIsBoundedBeforeItIsRead)
{
    start();
    const std::string examScore = HomeworkSite::kExamScorePath;
    const std::string huge = "Content-Length: " + std::to_string(512u << 20) + "\r\n";
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const struct {
        std::string method, path, length;
        int status;
    } cases[] = {
        {"PUT", "/files/cover.png", huge, 405},     {"PATCH", "/files/cover.png", huge, 405},
        {"DELETE", "/files/cover.png", huge, 405},  {"PUT", "/files/cover.png", chunked, 405},
        {"OPTIONS", "/", huge, 405},                {"POST", "/nowhere", huge, 404},
        {"POST", examScore, huge, 413},             {"POST", kRecordingsPath, chunked, 411},
        {"POST", examScore, chunked, 411},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path + " " + c.length);
        const std::string head = c.method + " " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                 "Content-Type: multipart/form-data; boundary=b0undary\r\n" + c.length + "\r\n";
        const streamed::Answer answer = streamed::send(server->port(), head, streamed::repeated({}, 64, 1 << 20, 'x'));
        EXPECT_EQ(answer.status, c.status);
        EXPECT_LT(answer.sent, std::uint64_t{16} << 20) << "bytes taken before the answer";
    }
    EXPECT_LT(streamed::memoryKb(server->pid(), "VmHWM"), 48u * 1024u) << "kB at the peak";
    EXPECT_FALSE(fs::exists(data / "received" / ".incoming")) << "nothing was spooled";
}

// With the quota nearly full, twenty uploads at once that announce more than the room left are all refused before
// their bodies are read, of either kind, and none is spooled; an upload that fits still goes in.
TEST_F(UploadBoundsTest, AnUploadPastTheRoomLeftIsRefusedBeforeItIsRead)
{
    constexpr std::uint64_t kQuota = 8ull << 20;
    start({{"uploadQuotaTotal", kQuota}});
    testsupport::writeFile(data / "received" / "kept.zip", std::string(7u << 20, 'k'));
    const fs::path spool = data / "received" / ".incoming";
    for (const std::string path : {std::string(HomeworkSite::kExamScorePath), std::string(kRecordingsPath)}) {
        SCOPED_TRACE(path);
        std::vector<streamed::Answer> answers(20);
        std::vector<std::thread> uploads;
        for (streamed::Answer& answer : answers)
            uploads.emplace_back([&] {
                answer = streamed::post(server->port(), path,
                                        streamed::repeated(fileHead("file", "t1.zip"), 32, 1 << 20, 'z', closing()));
            });
        for (std::thread& upload : uploads)
            upload.join();
        for (const streamed::Answer& answer : answers) {
            EXPECT_EQ(answer.status, schoolserver::UploadQuota::kRefusal);
            EXPECT_LT(answer.sent, std::uint64_t{16} << 20) << "bytes taken before the refusal";
        }
        EXPECT_TRUE(!fs::exists(spool) || fs::is_empty(spool));
    }
    auto fits = postExamScore("PK" + std::string(256u << 10, 'z'));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->status, 200) << fits->body;
    EXPECT_NE(serverLog().find("upload refused unread: " + std::string(HomeworkSite::kExamScorePath) + " 507"),
              std::string::npos);
}

// An exam-score upload without its file gets no score id and keeps nothing.
TEST_F(UploadBoundsTest, AnExamScoreWithoutItsFileIsRefused)
{
    start();
    httplib::Client client("127.0.0.1", server->port());
    const httplib::MultipartFormDataItems fields = {{"filename", "t1.zip", "", ""}, {"domain", "parlora", "", ""}};
    auto reply = client.Post(std::string(HomeworkSite::kExamScorePath) + "?filename=t1.zip", fields);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
    EXPECT_EQ(reply->body.find("scoreId"), std::string::npos) << reply->body;
    EXPECT_FALSE(fs::exists(data / "received" / "examscore"));
}

// Thirty-three clients that announce 256 MiB each (more than the whole quota between them) and then send a byte a
// tenth of a second take no room they have not sent: a pupil's recordings and exam score go in beside them. Reading
// slower than the minimum rate, each is dropped once the grace has passed (not at the request's deadline of
// minutes), and nothing of them stays spooled.
TEST_F(UploadBoundsTest, SlowBodiesHoldNoRoomAndAreDroppedAfterTheGrace)
{
    constexpr int kSlow = 33;
    start({{"minimumRequestRate", 2000}, {"minimumRateGraceMs", 3000}});
    const fs::path spool = data / "received" / ".incoming";
    // Clients that send a byte every tenth of a second until the server drops them or the test is over.
    struct SlowClients {
        ~SlowClients()
        {
            over = true;
            for (std::thread& client : threads)
                client.join();
        }
        std::atomic<bool> over{false};
        std::atomic<int> dropped{0};
        std::vector<std::thread> threads;
    } slow;
    for (int i = 0; i < kSlow; ++i)
        slow.threads.emplace_back([&] {
            StreamedBody body;
            body.length = schoolserver::SchoolServer::kUploadLimit;
            body.piece = [&](std::size_t index) -> std::string {
                if (index == 0)
                    return fileHead("file", "t1.zip") + "PK";
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return slow.over ? std::string() : std::string("z");
            };
            streamed::post(server->port(), HomeworkSite::kExamScorePath, body);
            slow.dropped += slow.over ? 0 : 1;
        });
    EXPECT_TRUE(testsupport::waitUntil([&] { return filesBelow(spool) == kSlow; })) << "every slow body is being read";
    auto recordings = postRecordings(randomZip(root.path(), 64u << 10), "pupil1");
    ASSERT_TRUE(recordings);
    EXPECT_EQ(recordings->status, 200) << recordings->body;
    EXPECT_EQ(examScoreId("PK" + std::string(64u << 10, 'z')), 1001);
    EXPECT_TRUE(testsupport::waitUntil([&] { return slow.dropped == kSlow; }))
        << slow.dropped << " of " << kSlow << " slow bodies dropped";
    EXPECT_TRUE(testsupport::waitUntil([&] { return filesBelow(spool) == 0; })) << "nothing of them stays spooled";
    const std::string text = serverLog();
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("the body came slower than the minimum rate", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(kSlow)) << text;
}

// Exam scores kept after records were removed from the middle take the numbers after the highest on disk and ids
// past every number's, after a restart: no pupil's zip is written over and no score id comes twice. What the server
// keeps of uploads is its user's only.
TEST_F(UploadBoundsTest, ExamScoresAfterAGapNeverOverwriteOrReuseAnId)
{
    start();
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(examScoreId("PK" + std::to_string(i)), 1000 + i);
    const fs::path kept = data / "received" / "examscore";
    fs::remove(kept / "2.json");
    fs::remove(kept / "2.zip");
    server.reset();
    server = std::make_unique<ServerProcess>(data, log);

    EXPECT_EQ(examScoreId("PK4"), 1004);
    EXPECT_EQ(examScoreId("PK5"), 1005);
    EXPECT_EQ(testsupport::readFile(kept / "3.zip"), "PK3") << "the third pupil's answers are as they were";
    EXPECT_EQ(testsupport::readFile(kept / "4.zip"), "PK4");
    EXPECT_EQ(testsupport::readFile(kept / "5.zip"), "PK5");
    EXPECT_FALSE(fs::exists(kept / "2.zip"));
    for (const fs::path& folder : {data / "received", data / "received" / ".incoming"})
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
}

// Records the server cannot read (folders where records should be) or that pass the configured bound are set aside
// with a log line, and the server starts; what comes next is kept after them, with ids past theirs.
TEST_F(UploadBoundsTest, UnreadableOrOversizedRecordsAreSetAsideAndTheServerStarts)
{
    const fs::path cards = data / "received" / "cards", kept = data / "received" / "examscore";
    fs::create_directories(cards / "9.json");
    fs::create_directories(kept / "2.json");
    testsupport::writeFile(kept / "1.json", R"({"query": [], "fields": [], "file": "file", "parts": ["file"],)"
                                            R"( "scoreId": 1001, "score": 86.5})");
    testsupport::writeFile(cards / "3.json", R"({"homeworkId": "7", "answers": [")" + std::string(200000, 'A') + R"("]})");
    start({{"recordReadLimit", 65536}});

    EXPECT_EQ(examScoreId("PK"), 1003);
    EXPECT_TRUE(fs::exists(kept / "3.zip"));
    std::string card = nlohmann::json({{"action", "submitCardAnswer"},
                                       {"paras", {"parlora", "1001", "1", "3101", "8", fnd::Base64::encode("[]")}}})
                           .dump();
    std::replace(card.begin(), card.end(), '"', '\'');
    httplib::Client client("127.0.0.1", server->port());
    auto reply = client.Get("/webinterface/webcall.action?msg=" + RequestEnvelope::queryValue(fnd::Base64::encode(card)));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    EXPECT_TRUE(fs::exists(cards / "10.json"));
    const std::string text = serverLog();
    EXPECT_NE(text.find("cards/9.json is no file: set aside unread"), std::string::npos) << text;
    EXPECT_NE(text.find("examscore/2.json is no file: set aside unread"), std::string::npos) << text;
    EXPECT_NE(text.find("cards/3.json holds"), std::string::npos) << text;
}

// A server killed while it unpacks a recordings upload of 1,500 recordings leaves nothing that looks like an upload:
// the next start removes what it had unpacked, and the pupil's resend is kept whole as the only upload of its name.
TEST_F(UploadBoundsTest, AServerKilledWhileItUnpacksLeavesNoHalfUpload)
{
    constexpr std::size_t kRecordings = 1500;
    const std::string zip = manyEntriesZip(root.path() / "entries", kRecordings, 8u << 10);
    start();
    const fs::path received = data / "received", uploads = received / kDevice / "killme";
    std::thread upload([&] { postRecordings(zip, "killme"); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return filesBelow(received, ".mp3") > 0; })) << "the unpacking began";
    ::kill(server->pid(), SIGKILL);
    upload.join();
    server->stop();
    server = std::make_unique<ServerProcess>(data, log);

    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(uploads, ec))
        EXPECT_EQ(filesBelow(entry.path()), kRecordings) << entry.path() << " is an upload half unpacked";
    EXPECT_EQ(filesBelow(received, ".mp3"), filesBelow(uploads)) << "no recording lies elsewhere";
    auto resent = postRecordings(zip, "killme");
    ASSERT_TRUE(resent);
    EXPECT_EQ(resent->status, 200);
    std::size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(uploads, ec)) {
        ++folders;
        EXPECT_EQ(filesBelow(entry.path()), kRecordings) << entry.path();
    }
    EXPECT_EQ(folders, 1u) << "the teacher sees the upload once";
    EXPECT_NE(serverLog().find("of uploads an earlier run left unfinished"), std::string::npos);
}

}  // namespace upload_bounds_test
