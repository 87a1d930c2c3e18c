#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"

#include <algorithm>

namespace fnd {

UserDefaults::UserDefaults(std::filesystem::path file, Writer writer)
    : file_(std::move(file)), writer_(std::move(writer)), queue_("UserDefaults", 1) {
    if (!writer_)
        writer_ = [](const std::filesystem::path& path, std::string_view bytes) {
            return AtomicFile::write(path, bytes, 0600); // the account record is stored here
        };
    load();
}

UserDefaults::~UserDefaults() = default; // the queue lets the pending write finish

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    static std::mutex mutex;
    static std::shared_ptr<UserDefaults> instance;
    std::lock_guard lock(mutex);
    auto file = StorageFolders::homeRoot() / "Preferences.json";
    if (!instance || instance->file() != file) instance = std::make_shared<UserDefaults>(file);
    return instance;
}

void UserDefaults::load() {
    AtomicFile::removeStaleTemporaries(file_); // left by a process killed mid-write
    std::error_code readError;
    auto bytes = AtomicFile::read(file_, &readError);
    if (!bytes && readError != std::errc::no_such_file_or_directory) {
        // Content that could not be read is unknown, not damaged: keep it and never write over it.
        Log::error("UserDefaults", "the settings file could not be read; changes are kept in memory only");
        readOnly_ = true;
        return;
    }
    if (!bytes) return;
    auto root = KeyedArchive::unarchive(*bytes);
    if (!root || !root->isDictionary()) {
        Log::warning("UserDefaults", "the settings file is unreadable; starting with empty settings");
        std::error_code ec;
        std::filesystem::rename(file_, file_.string() + ".damaged", ec);
        return;
    }
    values_ = root->asDictionary();
}

ArchiveValue UserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? ArchiveValue() : it->second;
}

bool UserDefaults::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}

std::optional<std::string> UserDefaults::data(const std::string& key) const {
    auto stored = value(key);
    if (auto bytes = std::get_if<ArchiveData>(&stored.storage())) return bytes->bytes;
    return std::nullopt;
}

void UserDefaults::setValue(const std::string& key, const ArchiveValue& value) {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (value.isNil() ? found == values_.end() : found != values_.end() && found->second == value) return;
    if (value.isNil())
        values_.erase(found);
    else
        values_[key] = value;
    ++changes_;
    scheduleWriteLocked();
}

void UserDefaults::removeValue(const std::string& key) { setValue(key, ArchiveValue()); }

void UserDefaults::scheduleWriteLocked() {
    if (readOnly_ || writeScheduled_) return; // the queued write will take this change too
    writeScheduled_ = true;
    queue_.addOperation([this] { writeLatest(); });
}

void UserDefaults::writeLatest() {
    ArchiveDictionary snapshot;
    std::uint64_t covered = 0;
    {
        std::lock_guard lock(mutex_);
        writeScheduled_ = false;
        writing_ = true;
        snapshot = values_;
        covered = snapshot_ = changes_;
    }
    StorageFolders::ensurePrivateFolder(file_.parent_path());
    const bool written = writer_(file_, KeyedArchive::archivedData(snapshot));
    if (!written) Log::warning("UserDefaults", "the settings file could not be written");
    std::lock_guard lock(mutex_);
    writing_ = false;
    if (written) saved_ = std::max(saved_, covered);
    written_.notify_all();
}

bool UserDefaults::synchronize() {
    std::unique_lock lock(mutex_);
    if (readOnly_) return false;
    const std::uint64_t target = changes_;
    if (saved_ >= target) return true; // every change is in the file already
    if (!(writing_ && snapshot_ >= target)) scheduleWriteLocked(); // also tries a failed write again
    // Once no write is queued or under way, the last one held every change made before this call.
    written_.wait(lock, [&] { return !writeScheduled_ && !writing_; });
    return saved_ >= target;
}

} // namespace fnd
