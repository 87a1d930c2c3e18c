#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BackgroundFileWriter.h"
#include "platform/foundation/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace background_file_writer_test {

using fnd::AtomicFile;
using fnd::BackgroundFileWriter;
namespace fs = std::filesystem;

// A writer that holds every write until released, and counts the writes of each file.
struct HeldWrites {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::map<fs::path, int> writes;

    BackgroundFileWriter::Writer writer() {
        return [this](const fs::path& path, std::string_view bytes) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return released; });
            ++writes[path];
            return AtomicFile::write(path, bytes);
        };
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
};

// Each file keeps its own latest content: a burst of changes to two files, made while the first write is held up,
// ends as at most two writes a file, each file holding its last content, and every listener hears its change
// written.
TEST(BackgroundFileWriterTest, EachFileGetsItsLatestContentInFewWrites) {
    TempDir folder("parlora-writer");
    HeldWrites held;
    std::atomic<int> heard{0};
    {
        BackgroundFileWriter writer("test", held.writer());
        const fs::path files[] = {folder.path() / "a.json", folder.path() / "b.json"};
        for (int i = 1; i <= 100; ++i)
            for (const auto& file : files)
                writer.changed(file, [i, name = file.filename().string()] { return name + std::to_string(i); },
                               [&](bool written) { heard += written; });
        held.release();
        EXPECT_TRUE(writer.synchronize());
        EXPECT_EQ(AtomicFile::read(files[0]), "a.json100");
        EXPECT_EQ(AtomicFile::read(files[1]), "b.json100");
        EXPECT_EQ(heard, 200);
        std::lock_guard lock(held.mutex);
        for (const auto& file : files) {
            EXPECT_GE(held.writes[file], 1) << file;
            EXPECT_LE(held.writes[file], 2) << file << ": the held write, then one for everything changed meanwhile";
        }
    }
}

// A write that fails is logged by the file's name, never its content, is told to its listener and reported by
// failed() and synchronize(), which writes it again; a change noted before destruction is written by then.
TEST(BackgroundFileWriterTest, AFailedWriteIsLoggedReportedAndTriedAgain) {
    TempDir folder("parlora-writer");
    const fs::path file = folder.path() / "secrets.json";
    std::atomic<int> failures{1};
    std::vector<std::string> logged;
    std::mutex logMutex;
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view tag, std::string_view message) {
        std::lock_guard lock(logMutex);
        logged.push_back(std::string(tag) + ": " + std::string(message));
    });
    std::vector<bool> told;
    std::mutex toldMutex;
    {
        BackgroundFileWriter writer("Secrets", [&](const fs::path& path, std::string_view bytes) {
            return failures.fetch_sub(1) <= 0 && AtomicFile::write(path, bytes);
        });
        writer.changed(file, [] { return std::string("s3cret"); }, [&](bool written) {
            std::lock_guard lock(toldMutex);
            told.push_back(written);
        });
        EXPECT_FALSE(writer.synchronize());
        EXPECT_TRUE(writer.failed(file));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(writer.synchronize()) << "written again";
        EXPECT_FALSE(writer.failed(file));
        EXPECT_EQ(AtomicFile::read(file), "s3cret");
        writer.changed(file, [] { return std::string("later"); });
    }
    fnd::Log::setSink({});
    EXPECT_EQ(AtomicFile::read(file), "later") << "destruction lets the last write finish";
    EXPECT_EQ(told, std::vector<bool>{false});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Secrets: secrets.json could not be written"), std::string::npos) << logged[0];
    EXPECT_EQ(logged[0].find("s3cret"), std::string::npos);
}

// A task runs after the writes queued before it, and synchronize() waits for it.
TEST(BackgroundFileWriterTest, ATaskRunsAfterTheWritesQueuedBeforeIt) {
    TempDir folder("parlora-writer");
    HeldWrites held;
    BackgroundFileWriter writer("test", held.writer());
    const fs::path file = folder.path() / "picture";
    writer.changed(file, [] { return std::string("pixels"); });
    bool existed = false;
    writer.perform([&] {
        existed = fs::exists(file);
        fs::remove(file);
    });
    held.release();
    EXPECT_TRUE(writer.synchronize());
    EXPECT_TRUE(existed);
    EXPECT_FALSE(fs::exists(file));
}

} // namespace background_file_writer_test
