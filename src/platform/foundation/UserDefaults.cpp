/*
 * Keeps settings in a dictionary in memory and hands changes to a background writer. Loading runs
 * once, in the constructor, and decides whether the file may be written at all. Later reads and
 * changes go through value() and setValue() under one mutex, and the writer calls archived() for a
 * snapshot when it needs the bytes.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"

namespace fnd {

UserDefaults::UserDefaults(std::filesystem::path file, Writer writer)
    : file_(std::move(file)), writer_("UserDefaults", std::move(writer)) { // owner-only by default: the account record
    load();
}

UserDefaults::~UserDefaults() = default; // the writer lets the pending write finish

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    static std::mutex mutex;
    static std::shared_ptr<UserDefaults> instance;
    std::lock_guard lock(mutex);
    auto file = StorageFolders::homeRoot() / "Preferences.json";
    // A changed home root gives a new instance; holders of the earlier one keep it, still tied to
    // its own file.
    if (!instance || instance->file() != file) instance = std::make_shared<UserDefaults>(file);
    return instance;
}

void UserDefaults::load() {
    AtomicFile::removeStaleTemporaries(file_); // left by a process killed mid-write
    std::error_code readError;
    auto bytes = AtomicFile::read(file_, &readError);
    // A missing file is the normal first start and leaves the settings empty and writable.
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
        // Moving the file aside keeps its content from being replaced by the next write.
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
    // A value stored as another type gives nullopt too; nothing is converted to bytes.
    if (auto bytes = std::get_if<ArchiveData>(&stored.storage())) return bytes->bytes;
    return std::nullopt;
}

void UserDefaults::setValue(const std::string& key, const ArchiveValue& value) {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    // Returns when nothing would change: a nil for a missing key, or a value equal to the stored
    // one. Past this line a nil always has an entry to erase.
    if (value.isNil() ? found == values_.end() : found != values_.end() && found->second == value) return;
    if (value.isNil())
        values_.erase(found);
    else
        values_[key] = value;
    // Called with mutex_ held, so the writer must not run the lambda inside changed(): archived()
    // takes the same non-recursive mutex.
    if (!readOnly_) writer_.changed(file_, [this] { return archived(); });
}

void UserDefaults::removeValue(const std::string& key) { setValue(key, ArchiveValue()); }

std::string UserDefaults::archived() const {
    ArchiveDictionary snapshot;
    {
        std::lock_guard lock(mutex_);
        // Only the copy is made under the lock; archiving a large dictionary then does not hold up
        // readers and setters.
        snapshot = values_;
    }
    return KeyedArchive::archivedData(snapshot);
}

bool UserDefaults::synchronize() {
    {
        // The lock must be released before waiting, since the pending write needs it in archived()
        // and would otherwise never finish.
        std::lock_guard lock(mutex_);
        if (readOnly_) return false;
    }
    return writer_.synchronize();
}

} // namespace fnd
