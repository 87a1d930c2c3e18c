#include "platform/foundation/BackgroundFileWriter.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"

#include <algorithm>

namespace fnd {

BackgroundFileWriter::BackgroundFileWriter(std::string name, Writer writer)
    : name_(std::move(name)), writer_(std::move(writer)), queue_(name_, 1) {
    if (!writer_)
        writer_ = [](const std::filesystem::path& path, std::string_view bytes) {
            StorageFolders::ensurePrivateFolder(path.parent_path());
            return AtomicFile::write(path, bytes, 0600);
        };
}

BackgroundFileWriter::~BackgroundFileWriter() = default; // the queue lets the queued writes finish

void BackgroundFileWriter::changed(const std::filesystem::path& file, Content content, Written written) {
    std::lock_guard lock(mutex_);
    File& state = files_[file];
    state.content = std::move(content);
    ++state.changes;
    if (written) state.listeners.emplace_back(state.changes, std::move(written));
    scheduleLocked(file, state);
}

void BackgroundFileWriter::scheduleLocked(const std::filesystem::path& file, File& state) {
    if (state.scheduled) return; // the queued write will take this change too
    state.scheduled = true;
    queue_.addOperation([this, file] { writeLatest(file); });
}

void BackgroundFileWriter::writeLatest(const std::filesystem::path& file) {
    Content content;
    std::uint64_t covered = 0;
    {
        std::lock_guard lock(mutex_);
        File& state = files_[file];
        state.scheduled = false;
        state.writing = true;
        content = state.content;
        covered = state.snapshot = state.changes; // counted before the content is taken: never more than it holds
    }
    const bool written = writer_(file, content());
    if (!written) Log::warning(name_, file.filename().string() + " could not be written; it is kept in memory");
    std::vector<Written> told;
    {
        std::lock_guard lock(mutex_);
        File& state = files_[file];
        state.writing = false;
        state.failed = !written;
        if (written) state.saved = std::max(state.saved, covered);
        auto held = std::stable_partition(state.listeners.begin(), state.listeners.end(),
                                          [&](const auto& listener) { return listener.first > covered; });
        for (auto it = held; it != state.listeners.end(); ++it) told.push_back(std::move(it->second));
        state.listeners.erase(held, state.listeners.end());
        // A file whose every change is written is forgotten, with the content it held (a picture's bytes).
        if (state.saved >= state.changes && !state.scheduled && state.listeners.empty()) files_.erase(file);
    }
    for (const auto& listener : told) listener(written);
    ended_.notify_all();
}

void BackgroundFileWriter::perform(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    ++tasks_;
    queue_.addOperation([this, task = std::move(task)] {
        task();
        {
            std::lock_guard ran(mutex_);
            --tasks_;
        }
        ended_.notify_all();
    });
}

bool BackgroundFileWriter::idleLocked() const {
    return tasks_ == 0 && std::none_of(files_.begin(), files_.end(),
                        [](const auto& entry) { return entry.second.scheduled || entry.second.writing; });
}

bool BackgroundFileWriter::synchronize() {
    std::unique_lock lock(mutex_);
    std::map<std::filesystem::path, std::uint64_t> targets;
    for (auto& [file, state] : files_) {
        if (state.saved >= state.changes) continue; // every change is in the file already
        targets[file] = state.changes;
        if (!(state.writing && state.snapshot >= state.changes)) scheduleLocked(file, state); // also a failed one
    }
    // Once no write is queued or under way, the last one of each file held every change made before this call.
    ended_.wait(lock, [&] { return idleLocked(); });
    return std::all_of(targets.begin(), targets.end(), [&](const auto& target) {
        const auto found = files_.find(target.first);
        return found == files_.end() || found->second.saved >= target.second; // forgotten once all is written
    });
}

bool BackgroundFileWriter::failed(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(file);
    return found != files_.end() && found->second.failed;
}

} // namespace fnd
