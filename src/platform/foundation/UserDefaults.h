#pragma once

#include "platform/foundation/ArchiveValue.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fnd {

// Small named settings kept in one JSON file, rewritten atomically on every change (a value set to what it is
// already changes nothing); temporary files of a writer killed mid-write are removed when the file is loaded.
// Values are archive values (texts, numbers, data, lists, records...).
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);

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

    // Writes the file now, when it lacks a change (every change is written as it is made, so this only tries
    // again what could not be written); false when it could not be written (the values stay in memory), and always
    // when the file existed but could not be read at start (it is left as it was).
    bool synchronize();
    const std::filesystem::path& file() const { return file_; }

private:
    void load();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    ArchiveDictionary values_;
    bool readOnly_ = false;
    bool unsaved_ = false; // a change is not in the file yet
};

} // namespace fnd
