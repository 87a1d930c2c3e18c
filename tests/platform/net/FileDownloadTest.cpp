#include "platform/net/FileDownload.h"

#include "platform/foundation/VirtualMainLoop.h"
#include "schoolserver/FileServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

constexpr auto kWait = std::chrono::seconds(20);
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
        Outcome outcome;
        net::FileDownload::Handlers handlers;
        handlers.completed = [&outcome](std::int64_t, std::int64_t) { outcome.completed = true; };
        handlers.failed = [&outcome](net::HttpError error) { outcome.error = std::move(error); };
        auto transfer = net::FileDownload::start(server.baseUrl() + path, target, std::chrono::seconds(10),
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

}  // namespace
