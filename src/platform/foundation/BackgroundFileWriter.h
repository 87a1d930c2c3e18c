#pragma once

#include "platform/foundation/OperationQueue.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fnd {

// Writes whole files on its own serial queue, so that the thread that changes them never touches the disk. The
// owner keeps the content in memory (readers see a change there at once) and tells each change: a write of the file
// is queued unless one is queued already, and it takes the file's latest content when it starts, so changes made
// meanwhile go into one write and the latest one wins. A failed write is logged (the file's name, never its bytes)
// and tried again by the next change or by synchronize(). Destruction lets the queued writes finish: make it the
// owner's last member, so that the content it reads still exists.
class BackgroundFileWriter {
public:
    // Puts the bytes in the file atomically; false when it could not.
    using Writer = std::function<bool(const std::filesystem::path&, std::string_view bytes)>;
    // The file's content as it is now; called on the queue, without the writer's lock.
    using Content = std::function<std::string()>;
    // Hears on the queue whether the write that held a change put it in the file.
    using Written = std::function<void(bool written)>;

    // `writer` defaults to an atomic owner-only write in a private folder. `name` tags the log lines.
    explicit BackgroundFileWriter(std::string name, Writer writer = {});
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Notes a change of `file`, whose content is now what `content` gives.
    void changed(const std::filesystem::path& file, Content content, Written written = {});
    // Runs `task` on the queue after the writes queued before it (a later change may still join one of those).
    void perform(std::function<void()> task);
    // Waits until every change noted before it is in its file, writing again what failed, and every task performed
    // has run; false when a change could not be written. Never call it from the queue.
    bool synchronize();
    // True when the latest write of `file` failed (its changes wait for the next try).
    bool failed(const std::filesystem::path& file) const;

private:
    struct File {
        Content content;
        std::vector<std::pair<std::uint64_t, Written>> listeners; // by the change they wait for
        std::uint64_t changes = 0;  // changes noted so far
        std::uint64_t snapshot = 0; // changes the latest write started with
        std::uint64_t saved = 0;    // changes in the file
        bool scheduled = false;     // a write is queued and has not started
        bool writing = false;       // a write has started and not ended
        bool failed = false;        // the latest write failed
    };

    void scheduleLocked(const std::filesystem::path& file, File& state);
    void writeLatest(const std::filesystem::path& file); // on the queue
    bool idleLocked() const;

    const std::string name_;
    Writer writer_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    std::map<std::filesystem::path, File> files_;
    int tasks_ = 0; // tasks queued and not run yet
    // Last member: destroyed first, it lets the queued writes finish while the state exists.
    OperationQueue queue_;
};

} // namespace fnd
