#pragma once

#include "platform/services/ImMessage.h"
#include "platform/services/im/ImArchiveMarker.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fnd {
class RunLoop;
}

namespace svc {

class ImMessageStore;

// Writes the incoming messages of one account into its store on a thread of its own, through a connection of
// its own (the store is in WAL mode, so the main thread's reads never wait for a write), one batch after
// another, and hands each batch's outcome back on the main run loop. A batch is made ready there first: a
// message kept already (or earlier in the batch) is dropped, the rest are stored unread and `Delivered`, their
// attachments still to come down. A batch that cannot be written (a full disk, a store locked by another
// process) is kept in memory and written again, before the next batch and whenever `retry` asks. The account's
// place in the server's archive is written with the batch it follows, in the same transaction: it never points
// past a message the store lacks, and moving it costs the main thread nothing. The writer takes the store's
// checkpoints and begins the log again after each, so no commit of the main thread's connection syncs the disk.
class ImArrivalWriter {
public:
    struct Outcome {
        std::vector<ImMessage> arrived; // new to the account (not delivered twice), to be shown
        bool saved = true;              // every message so far is in the store
        std::size_t unsaved = 0;        // messages kept in memory for the next try
    };
    using Done = std::function<void(Outcome)>;

    // Opens its own connection to the store file; null when it cannot be opened.
    static std::unique_ptr<ImArrivalWriter> open(const std::filesystem::path& storeFile);
    // Writes what is queued still, then ends its thread; outcomes of those writes are not told, and messages
    // that could not be stored even then are logged as lost.
    ~ImArrivalWriter();
    ImArrivalWriter(const ImArrivalWriter&) = delete;
    ImArrivalWriter& operator=(const ImArrivalWriter&) = delete;

    // Queues a batch, and the archive place it brings the account to (when given); `done` runs on the main run
    // loop with its outcome.
    void write(std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place, Done done);
    // Tries the kept messages again (nothing to write when none are kept).
    void retry(Done done);

    // Writes queued or under way in any writer, or outcomes not yet posted to the run loop (tests wait for none).
    static int writesUnderWay();

private:
    struct Job {
        std::vector<ImMessage> batch;
        std::optional<ImArchiveMarker> place;
        Done done;
    };
    explicit ImArrivalWriter(std::unique_ptr<ImMessageStore> store);
    void work();
    Outcome store(std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place);
    // The messages new to the account, made ready to be stored.
    std::vector<ImMessage> prepare(std::vector<ImMessage> batch) const;
    // The id an incoming message is stored under, or nothing when a message of that id from that sender is
    // kept already; `senderOf` gives the sender of a kept id.
    static std::optional<std::string> storedIdOf(const std::function<std::optional<std::string>(const std::string&)>& senderOf,
                                                 const ImMessage& incoming);

    std::unique_ptr<ImMessageStore> store_;
    std::weak_ptr<fnd::RunLoop> loop_;
    std::vector<ImMessage> unsaved_; // worker thread only
    std::optional<ImArchiveMarker> unsavedPlace_; // the place that follows `unsaved_` (worker thread only)
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace svc
