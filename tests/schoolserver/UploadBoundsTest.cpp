// What the `school-server` executable takes in and keeps of uploads, seen by a client: forms bounded as they are
// read, unsigned recordings refused before their file, quotas that hold under concurrent uploads, records of
// bounded size read back at the start, no spooled file left by a crash, and a log line for every refusal.
#include "ServerProcess.h"

#include "core/zip/ZipArchive.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Configuration.h"
#include "core/request/RequestEnvelope.h"
#include "schoolserver/HomeworkSite.h"
#include "schoolserver/UploadQuota.h"
#include "schoolserver/UploadReceiver.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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

const char* const kBoundary = "b0undary";
const char* const kRecordingsPath = "/estore/upload/upload!uploadMp3Record2.action";

std::string fieldPart(const std::string& name, const std::string& value)
{
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
           "\r\n";
}

std::string fileHead(const std::string& name, const std::string& fileName)
{
    return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
           fileName + "\"\r\nContent-Type: application/zip\r\n\r\n";
}

std::string closing() { return std::string("\r\n--") + kBoundary + "--\r\n"; }

// A multipart body sent as pieces, never held whole: its length and the piece at each index (empty past the end).
struct StreamedBody {
    std::uint64_t length = 0;
    std::function<std::string(std::size_t)> piece;
};

struct Answer {
    int status = 0;
    std::uint64_t sent = 0;  // body bytes the server took before it answered or closed
};

// Posts `body` to `path`, stopping as soon as the server answers or stops reading; `beforeLast` runs before the
// last piece goes.
Answer streamPost(int port, const std::string& path, const StreamedBody& body,
                  const std::function<void()>& beforeLast = {})
{
    Answer answer;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return answer;
    }
    const std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" +
                             kBoundary + "\r\nContent-Length: " + std::to_string(body.length) + "\r\n\r\n";
    bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
    for (std::size_t index = 0; open; ++index) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, 0) > 0)
            break;  // the server answers before the body ended
        const std::string piece = body.piece(index);
        if (piece.empty())
            break;
        if (beforeLast && body.piece(index + 1).empty())
            beforeLast();
        for (std::size_t at = 0; open && at < piece.size();) {
            pollfd ready{fd, POLLOUT | POLLIN, 0};
            ::poll(&ready, 1, 5000);
            if (ready.revents & POLLIN) {
                open = false;
                break;
            }
            const ssize_t wrote = ::send(fd, piece.data() + at, piece.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote < 0 && errno != EAGAIN)
                open = false;
            else if (wrote > 0) {
                at += static_cast<std::size_t>(wrote);
                answer.sent += static_cast<std::uint64_t>(wrote);
            }
        }
    }
    std::string reply;
    char buffer[4096];
    pollfd readable{fd, POLLIN, 0};
    while (::poll(&readable, 1, 10000) > 0) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reply.append(buffer, static_cast<std::size_t>(got));
        if (reply.find("\r\n\r\n") != std::string::npos)
            break;
    }
    ::close(fd);
    if (reply.rfind("HTTP/1.1 ", 0) == 0)
        answer.status = std::atoi(reply.c_str() + 9);
    return answer;
}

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

std::uint64_t peakMemoryKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6));
    return 0;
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
    const Answer answer = streamPost(server->port(), HomeworkSite::kExamScorePath, body);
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
    const Answer answer = streamPost(server->port(), kRecordingsPath, body);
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
    const std::uint64_t peak = peakMemoryKb(server->pid());
    EXPECT_GT(peak, 0u);
    EXPECT_LT(peak, 48u * 1024u) << "kB at the peak, with a 60 MB record on disk";
    auto reply = postExamScore("PKzip");
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(reply->body, nullptr, false).value("scoreId", 0), 1002) << "ids go on after 1001";
}

// Ten uploads of 15 MB whose last bytes arrive at once, under a total quota of 50 MB, keep at most 50 MB, of
// either kind.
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
                const Answer answer = streamPost(server->port(), recordings ? kRecordingsPath : HomeworkSite::kExamScorePath,
                                                 body, [&] { allSent.arrive_and_wait(); });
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

// A server killed while a file arrives leaves its spooled part; the next start removes it and says so.
TEST_F(UploadBoundsTest, ACrashLeavesNoSpooledFileForEver)
{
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
        streamPost(server->port(), HomeworkSite::kExamScorePath, body);
    });
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
    while (!spooling() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(spooling()) << "the upload is being spooled";
    ::kill(server->pid(), SIGKILL);
    slow.join();
    server->stop();  // reaps the killed process
    server = std::make_unique<ServerProcess>(data, log);
    EXPECT_TRUE(fs::is_empty(spool));
    EXPECT_NE(serverLog().find("removed 1 files of uploads an earlier run left unfinished"), std::string::npos);
}

}  // namespace upload_bounds_test
