// Each case runs as a process of its own under ctest, so the peak resident size it reads is its own.
#include "HostileFiles.h"

#include "core/transfer/EncodedImage.h"
#include "core/zip/ZipArchive.h"
#include "platform/foundation/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace hostile_input_memory_test {

constexpr long kMemoryBudgetKiB = 100 * 1024;

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    ::testing::Test::RecordProperty("peakResidentKiB", static_cast<int>(usage.ru_maxrss));
    return usage.ru_maxrss;
}

// Collects the log lines of one test.
class LogLines {
public:
    LogLines() {
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view tag, std::string_view message) {
            std::lock_guard lock(mutex_);
            lines_.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    ~LogLines() { fnd::Log::setSink({}); }
    std::string joined() {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& line : lines_) all += line + "\n";
        return all;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class MessageDelegate : public ZipArchiveDelegate {
public:
    void errorMessage(const std::string& message) override { messages += message + "\n"; }
    std::string messages;
};

TEST(HostileInputMemoryTest, APictureOf16384By16384PixelsIsRefusedWithinTheBudget) {
    const std::string png = HostileFiles::blankPng(16384, 16384);
    ASSERT_LT(png.size(), 2u << 20) << "a small file";
    LogLines log;
    EXPECT_FALSE(EncodedImage::decode(png));
    EXPECT_NE(log.joined().find("refusing a picture of 16384x16384 pixels"), std::string::npos) << log.joined();
    EXPECT_LT(peakResidentKiB(), kMemoryBudgetKiB);
}

TEST(HostileInputMemoryTest, AZipBombOfAGibibyteIsRefusedWithinTheBudget) {
    TempDir dir("parlora-zipbomb");
    const std::string zip = dir.file("bomb.zip");
    ASSERT_TRUE(HostileFiles::writeZipOfZeros(zip, 1ull << 30));
    ASSERT_LT(std::filesystem::file_size(zip), 2u << 20) << "a small file";
    auto delegate = std::make_shared<MessageDelegate>();
    ZipArchive archive; // the configured, default limits
    archive.setDelegate(delegate);
    ASSERT_TRUE(archive.unzipOpenFile(zip));
    EXPECT_FALSE(archive.unzipFileTo(dir.file("out"), std::string(ZipArchive::kKeepNamesType), true));
    archive.unzipCloseFile();
    EXPECT_NE(delegate->messages.find("zeros.bin holds 1073741824 bytes, more than the limit"), std::string::npos)
        << delegate->messages;
    std::uintmax_t written = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path()))
        if (item.is_regular_file()) written += item.file_size();
    EXPECT_LT(written, 4u << 20) << "nothing but the zip itself";
    EXPECT_LT(peakResidentKiB(), kMemoryBudgetKiB);
}

}  // namespace hostile_input_memory_test
