#include "platform/net/FileDownload.h"

#include "platform/foundation/VirtualMainLoop.h"
#include "schoolserver/FileServer.h"
#include "support/FileBytes.h"
#include "support/LyingServer.h"
#include "support/TempDir.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace filedownloadtest {

constexpr auto kWait = testsupport::kPatience;
// What curl hands over at once: the most a download may write past its bound.
constexpr std::int64_t kOneBuffer = 256 * 1024;

struct Outcome {
    bool completed = false;
    std::optional<net::HttpError> error;
    bool reported() const { return completed || error; }
};

class FileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    Outcome download(const std::string& path, std::int64_t sizeLimit = net::FileDownload::kDefaultSizeLimit)
    {
        return downloadFrom(server.baseUrl() + path, sizeLimit);
    }

    Outcome downloadFrom(const std::string& url, std::int64_t sizeLimit = net::FileDownload::kDefaultSizeLimit)
    {
        Outcome outcome;
        net::FileDownload::Handlers handlers;
        handlers.completed = [&outcome](std::int64_t, std::int64_t) { outcome.completed = true; };
        handlers.failed = [&outcome](net::HttpError error) { outcome.error = std::move(error); };
        auto transfer = net::FileDownload::start(url, target, std::chrono::seconds(10),
                                                 std::move(handlers), nullptr, sizeLimit);
        EXPECT_TRUE(main.loop->runUntil([&] { return outcome.reported(); }, kWait));
        transfer->cancel();
        return outcome;
    }

    std::int64_t bytesOnDisk() const
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(target, error);
        return error ? 0 : static_cast<std::int64_t>(size);
    }

    fnd::test::VirtualMainLoop main;
    TempDir folder;
    const std::filesystem::path target = folder.path() / "lesson.part";
    schoolserver::FileServer server;
};

// A reply that keeps going past the size it announced stops being written at that size, however
// it announced it; 32 MiB stand for a reply that would fill the disk.
TEST_F(FileDownloadTest, ReplyPastItsAnnouncedSizeFailsWithoutWritingThePast)
{
    const std::string endless(32 << 20, 'x');
    for (const bool closeDelimited : {true, false}) {
        SCOPED_TRACE(closeDelimited ? "ended by the close" : "chunked");
        schoolserver::FileServer::File file;
        file.bytes = endless;
        file.announceLength = false;
        file.closeDelimited = closeDelimited;
        file.sizeHeader = "91234";
        server.setFile("/lesson", file);
        std::filesystem::remove(target);
        const Outcome outcome = download("/lesson");
        EXPECT_FALSE(outcome.completed);
        ASSERT_TRUE(outcome.error);
        EXPECT_NE(outcome.error->message.find("announced size"), std::string::npos) << outcome.error->message;
        EXPECT_LE(bytesOnDisk(), 91234);
    }
}

TEST_F(FileDownloadTest, ReplyOfUnknownSizeStopsAtTheLimit)
{
    schoolserver::FileServer::File file;
    file.bytes = std::string(8 << 20, 'x');
    file.announceLength = false;
    server.setFile("/unsized", file);
    const Outcome outcome = download("/unsized", 1 << 20);
    EXPECT_FALSE(outcome.completed);
    ASSERT_TRUE(outcome.error);
    EXPECT_NE(outcome.error->message.find("download limit"), std::string::npos) << outcome.error->message;
    EXPECT_LE(bytesOnDisk(), (1 << 20) + kOneBuffer);

    file.bytes = std::string(1 << 20, 'x');
    server.setFile("/unsized", file);
    std::filesystem::remove(target);
    EXPECT_TRUE(download("/unsized", 1 << 20).completed) << "exactly the limit is allowed";
    EXPECT_EQ(bytesOnDisk(), 1 << 20);
}

// A server that announces more than the download limit is refused whatever it sends, and one that
// announces less than it sends stops at its announced size; the smaller bound always wins.
TEST_F(FileDownloadTest, BoundIsTheSmallerOfTheAnnouncedSizeAndTheLimit)
{
    constexpr std::int64_t kLimit = 5 << 20;
    struct Case {
        const char* name;
        std::vector<std::string> headers;
        std::int64_t bodySize;
        const char* because;
        std::int64_t mostOnDisk;
    };
    const std::vector<Case> cases = {
        {"10 GB announced, cut at 2 MiB", {"Content-Length: 10737418240"}, 2 << 20, "download limit", 0},
        {"10 GB in the size header, ended by the close", {"size: 10737418240"}, 8 << 20, "download limit", 0},
        {"10 GB as a range's whole", {"Content-Range: bytes 0-10737418239/10737418240"}, 8 << 20, "download limit", 0},
        {"1 MiB announced, 8 MiB sent", {"size: 1048576"}, 8 << 20, "announced size", 1 << 20},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const bool ranged = entry.headers[0].rfind("Content-Range", 0) == 0;
        LyingServer liar([&](const std::string&) {
            return LyingServer::answer(ranged ? "206 Partial Content" : "200 OK", entry.headers,
                                       std::string(static_cast<std::size_t>(entry.bodySize), 'x'));
        });
        std::filesystem::remove(target);
        const Outcome outcome = downloadFrom(liar.url("/897.zip"), kLimit);
        EXPECT_FALSE(outcome.completed);
        ASSERT_TRUE(outcome.error);
        EXPECT_NE(outcome.error->message.find(entry.because), std::string::npos) << outcome.error->message;
        EXPECT_LE(bytesOnDisk(), entry.mostOnDisk);
    }
}

// The bytes of a partial file that the server no longer resumes are thrown away and the whole file
// is fetched again from its first byte, once; a lesson is never blocked by an old partial file.
TEST_F(FileDownloadTest, RefusedResumeStartsAgainFromTheFirstByte)
{
    const std::string real = testsupport::patternBytes(89221);
    const std::string realSize = std::to_string(real.size());
    struct Case {
        const char* name;
        std::string refusal;  // the answer to the range request
    };
    const std::vector<Case> cases = {
        {"416 of a smaller file", LyingServer::answer("416 Range Not Satisfiable", {"Content-Range: bytes */" + realSize}, "")},
        {"416 without a size", LyingServer::answer("416 Range Not Satisfiable", {"Content-Length: 4"}, "nope")},
        {"206 of another range",
         LyingServer::answer("206 Partial Content", {"Content-Range: bytes 0-89220/" + realSize}, real)},
        {"206 of a smaller whole",
         LyingServer::answer("206 Partial Content", {"Content-Range: bytes 2097152-2097160/" + realSize}, "123456789")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        LyingServer liar([&](const std::string& head) {
            if (head.find("Range: bytes=") != std::string::npos)
                return entry.refusal;
            return LyingServer::answer("200 OK", {"Content-Length: " + realSize}, real);
        });
        testsupport::writeFile(target, std::string(2 << 20, 'o'));
        ASSERT_TRUE(net::FileDownload::saveVersion(target, {"\"e1\"", "", 4 << 20}));
        const Outcome outcome = downloadFrom(liar.url("/897.zip"));
        EXPECT_TRUE(outcome.completed) << (outcome.error ? outcome.error->message : "");
        EXPECT_EQ(testsupport::readFile(target), real);
        const auto heads = liar.heads();
        ASSERT_EQ(heads.size(), 2u);
        EXPECT_NE(heads[0].find("Range: bytes=2097152-"), std::string::npos);
        EXPECT_NE(heads[0].find("If-Range: \"e1\""), std::string::npos);
        EXPECT_EQ(heads[1].find("Range:"), std::string::npos) << "the second request starts from the first byte";
    }
}

TEST_F(FileDownloadTest, ServerThatRefusesEveryAnswerIsAskedTwiceAtMost)
{
    LyingServer liar([](const std::string&) {
        return LyingServer::answer("416 Range Not Satisfiable", {"Content-Range: bytes */10"}, "");
    });
    testsupport::writeFile(target, std::string(64, 'o'));
    ASSERT_TRUE(net::FileDownload::saveVersion(target, {"\"e1\"", "", 128}));
    const Outcome outcome = downloadFrom(liar.url("/897.zip"));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->status, 416);
    EXPECT_EQ(liar.heads().size(), 2u);
    EXPECT_EQ(bytesOnDisk(), 0) << "the old bytes are gone, so the next try starts afresh too";
}

// A part is resumed only by the strong validator it was kept with, and only when that validator comes back with the
// 206: through a cache that strips the validators of its partial answers, or from a server that never sent a strong
// one, the file replaced by another of the same size between two tries is fetched whole, never spliced.
TEST_F(FileDownloadTest, APartIsResumedOnlyWhenItsValidatorComesBackWithThe206)
{
    const std::string old = testsupport::patternBytes(36144), replaced(36144, 'n');
    const std::string size = std::to_string(replaced.size());
    const std::string lastModified = "Thu, 01 Jan 2026 08:00:00 GMT";
    struct Case {
        const char* name;
        net::FileDownload::Version kept;
        bool resumed;  // whether a range is asked for first
    };
    const std::vector<Case> cases = {
        {"an ETag kept, none in the 206", {"\"v1\"", "", 36144}, true},
        {"a Last-Modified kept, none in the 206", {"", lastModified, 36144}, true},
        {"both kept, none in the 206", {"\"v1\"", lastModified, 36144}, true},
        {"only the size kept", {"", "", 36144}, false},
        {"only a weak ETag kept", {"W/\"v1\"", "", 36144}, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The replaced file: whole with its own validators, or a range of it with none, whatever "If-Range" says.
        LyingServer cache([&](const std::string& head) {
            if (head.find("Range: bytes=") != std::string::npos)
                return LyingServer::answer("206 Partial Content",
                                           {"Content-Range: bytes 14889-36143/" + size, "Content-Length: 21255"},
                                           replaced.substr(14889));
            return LyingServer::answer("200 OK", {"Content-Length: " + size, "ETag: \"v2\""}, replaced);
        });
        testsupport::writeFile(target, old.substr(0, 14889));
        ASSERT_TRUE(net::FileDownload::saveVersion(target, entry.kept));
        const Outcome outcome = downloadFrom(cache.url("/listen.mp3"));
        EXPECT_TRUE(outcome.completed) << (outcome.error ? outcome.error->message : "");
        EXPECT_TRUE(testsupport::readFile(target) == replaced) << "no byte of the old file is kept";
        const auto heads = cache.heads();
        EXPECT_EQ(heads.size(), entry.resumed ? 2u : 1u);
        if (heads.empty())
            continue;
        EXPECT_EQ(heads[0].find("Range: bytes=14889-") != std::string::npos, entry.resumed);
        EXPECT_EQ(heads.back().find("Range:"), std::string::npos) << "the file is fetched whole";
    }
}

}  // namespace filedownloadtest
