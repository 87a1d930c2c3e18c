// What the `school-server` executable takes in and keeps of uploads, seen by a client: every body bounded before it
// is read (by its method, its path, its announced length and the room left), forms bounded as they are read,
// unsigned recordings refused before their file, quotas that hold under concurrent uploads, records of bounded size
// read back at the start, no spooled file left by a crash, and a log line for every refusal.
#include "ServerProcess.h"
#include "StreamedRequest.h"

#include "core/zip/ZipArchive.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Configuration.h"
#include "core/request/RequestEnvelope.h"
#include "schoolserver/HomeworkSite.h"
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
#include <unistd.h>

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

std::string shippedSigningConstant()
{
    return fnd::Configuration::fromFiles(fs::path(PARLORA_RESOURCES_DIR) / "config" / "defaults.json", {})
        .string("upload.signingConstant");
}

class UploadBoundsTest : public ::testing::Test {
protected:
    ~UploadBoundsTest() override { ::unsetenv("PARLORA_CONFIG"); }

    // Starts the server; with a total quota, through a configuration of its own.
    void start(std::uint64_t totalQuota = 0)
    {
        fs::create_directories(data);
        if (totalQuota > 0) {
            testsupport::writeFile(root.path() / "config.json",
                                   nlohmann::json({{"schoolServer", {{"uploadQuotaTotal", totalQuota}}}}).dump());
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
    httplib::Result postRecordings(const std::string& zip, const std::string& name) const
    {
        const std::string device = "AB-CD-EF-01-02-03", date = "2026-03-07 09:05:02";
        const std::string sign = UploadReceiver::signature("1", date, "43", device, shippedSigningConstant());
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(60, 0);
        client.set_write_timeout(60, 0);
        const httplib::MultipartFormDataItems items = {{"index", "1", "", ""},  {"date", date, "", ""},
                                                       {"appCode", "43", "", ""}, {"mac", device, "", ""},
                                                       {"sign", sign, "", ""},   {"file", zip, name + ".zip", "application/x-zip-compressed"}};
        return client.Post(kRecordingsPath, items);
    }
    std::string serverLog()
    {
        server->stop();
        return testsupport::readFile(log);
    }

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
    start(kQuota);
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
    start(kQuota);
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

}  // namespace upload_bounds_test
