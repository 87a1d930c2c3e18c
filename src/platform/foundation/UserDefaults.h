#pragma once

#include "platform/foundation/ArchiveValue.h"
#include "platform/foundation/BackgroundFileWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Small named settings kept in one JSON file. A change is seen by reads at once and written in the background by a
// BackgroundFileWriter: changes made while a write is waiting or running go into the next single write of the whole
// dictionary, made atomically on its serial queue (a value set to what it is already changes nothing), so the
// caller's thread never touches the disk. synchronize() waits for the file; so does destruction. Temporary files of
// a writer killed mid-write are removed when the file is loaded. Values are archive values (texts, numbers, data, lists, records...).
class UserDefaults {
public:
    // Puts the bytes in the file atomically; false when it could not.
    using Writer = BackgroundFileWriter::Writer;

    // `writer` defaults to an atomic owner-only write (the account record is stored here).
    explicit UserDefaults(std::filesystem::path file, Writer writer = {});
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's defaults: "Preferences.json" under the current home root.
    static std::shared_ptr<UserDefaults> standard();

    ArchiveValue value(const std::string& key) const; // nil when missing
    bool contains(const std::string& key) const;
    void setValue(const std::string& key, const ArchiveValue& value); // nil removes
    void removeValue(const std::string& key);

    std::string string(const std::string& key) const { return value(key).toString(); }
    std::int64_t integer(const std::string& key) const { return value(key).toInt(); }
    double number(const std::string& key) const { return value(key).toDouble(); }
    bool boolean(const std::string& key) const { return value(key).toBool(); }
    // Bytes stored with setData (for example a keyed archive); nullopt when missing.
    std::optional<std::string> data(const std::string& key) const;
    void setData(const std::string& key, std::string bytes) { setValue(key, ArchiveData{std::move(bytes)}); }

    // Waits until every change made before it is in the file (writing again what could not be written before);
    // false when it could not be written (the values stay in memory), and always when the file existed but could
    // not be read at start (it is left as it was). Never call it from the writer.
    bool synchronize();
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    std::string archived() const; // the values as the file holds them

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    ArchiveDictionary values_;
    bool readOnly_ = false;
    // Last member: destroyed first, it lets the pending write finish while the values still exist.
    BackgroundFileWriter writer_;
};

} // namespace fnd
