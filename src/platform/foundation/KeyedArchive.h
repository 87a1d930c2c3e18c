#pragma once

#include "platform/foundation/ArchiveValue.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Writes the fields of one record under their keys (see Archivable::encodeWithCoder).
class KeyedArchiver {
public:
    void encodeInt(std::string_view key, std::int64_t value);
    void encodeDouble(std::string_view key, double value);
    // Stored narrowed to single precision (the reader widens it back).
    void encodeFloat(std::string_view key, double value);
    void encodeBool(std::string_view key, bool value);
    void encodeString(std::string_view key, const std::string& value);
    void encodeDate(std::string_view key, const std::optional<Date>& value);
    void encodeValue(std::string_view key, const ArchiveValue& value);
    template <class T>
    void encodeObjects(std::string_view key, const std::vector<std::shared_ptr<T>>& objects) {
        encodeValue(key, ArchiveValue::fromObjects(objects));
    }

    const nlohmann::json& fields() const { return fields_; }

private:
    nlohmann::json fields_ = nlohmann::json::object();
};

// Reads the fields of one record; a missing key or a value of another kind reads as 0, "", false or nil.
class KeyedUnarchiver {
public:
    // `problem` (when given) receives the first malformed value met while decoding the fields.
    KeyedUnarchiver(const nlohmann::json& fields, int version, std::string* problem = nullptr)
        : fields_(fields), version_(version), problem_(problem) {}

    bool containsKey(std::string_view key) const;
    // The layout version the record was written with.
    int version() const { return version_; }

    std::int64_t decodeInt(std::string_view key) const;
    double decodeDouble(std::string_view key) const;
    double decodeFloat(std::string_view key) const { return decodeDouble(key); }
    bool decodeBool(std::string_view key) const;
    std::string decodeString(std::string_view key) const;
    std::optional<Date> decodeDate(std::string_view key) const;
    ArchiveValue decodeValue(std::string_view key) const;
    template <class T>
    std::shared_ptr<T> decodeObject(std::string_view key) const {
        return decodeValue(key).objectAs<T>();
    }
    template <class T>
    std::vector<std::shared_ptr<T>> decodeObjects(std::string_view key) const {
        return decodeValue(key).objectsAs<T>();
    }

private:
    // The value under `key` (null when missing); a missing value or one `fits` refuses is noted in
    // the live DefaultedFields.
    const nlohmann::json* field(std::string_view key, bool (*fits)(const nlohmann::json&)) const;

    const nlohmann::json& fields_;
    int version_;
    std::string* problem_;
};

// While one lives, collects on its thread the record fields that decoding read as defaults
// because they were missing or of another kind, as "Class.key" in the order met.
class DefaultedFields {
public:
    DefaultedFields();
    ~DefaultedFields();
    DefaultedFields(const DefaultedFields&) = delete;
    DefaultedFields& operator=(const DefaultedFields&) = delete;

    const std::vector<std::string>& fields() const { return fields_; }
    // Adds a field to the collection live on this thread, if any.
    static void note(std::string_view className, std::string_view key);

private:
    std::vector<std::string> fields_;
    DefaultedFields* outer_;
};

// Typed, versioned JSON archives of ArchiveValue graphs.
//
// Document: {"archive": "parlora.keyed", "version": 1, "root": VALUE}. Values: null, true/false,
// integers, floating-point numbers, texts, {"$date": seconds since 1970}, {"$data": base64},
// lists, {"$dict": {...}} and objects {"$class": NAME, "$version": N, "fields": {...}}.
// Objects are made through the class registry. Reading a whole archive is strict: a value of no known
// kind, an unknown class, an object version the class does not write, or nesting deeper than
// JsonInput::kMaxDepth makes the archive damaged. Reading single values (fromJson) is lenient: such a
// value reads as nil.
class KeyedArchive {
public:
    using Factory = std::function<std::shared_ptr<Archivable>()>;

    static constexpr int kFormatVersion = 1;

    // Makes `name` readable; registering a name again replaces its factory.
    static void registerClass(const std::string& name, Factory factory);
    template <class T>
    static void registerClass() {
        registerClass(T().archiveClassName(), [] { return std::make_shared<T>(); });
    }
    static bool isClassRegistered(const std::string& name);

    static std::string archivedData(const ArchiveValue& root);
    // nullopt when the text is not an archive of this format (or of a newer format version).
    static std::optional<ArchiveValue> unarchive(std::string_view data, std::string* error = nullptr);

    template <class T>
    static std::shared_ptr<T> unarchiveObject(std::string_view data) {
        auto value = unarchive(data);
        return value ? value->objectAs<T>() : nullptr;
    }

    // Atomic write (temporary file, flush, fsync, rename): the file holds the old or the new archive.
    static bool archiveRootToFile(const ArchiveValue& root, const std::filesystem::path& path);
    enum class FileOutcome {
        Read,       // the archive was read
        Missing,    // there is no file
        Unreadable, // the file could not be read (permission, I/O error): its content is unknown
        Damaged     // the file was read and is no archive of this format
    };
    // The root of the archive in the file, or nullopt; `outcome` tells why.
    static std::optional<ArchiveValue> unarchiveFile(const std::filesystem::path& path, FileOutcome* outcome = nullptr);

    // Value <-> JSON, for records kept inside other JSON documents.
    static nlohmann::json toJson(const ArchiveValue& value);
    static ArchiveValue fromJson(const nlohmann::json& json);
    // The same, noting the first malformed value in `problem` (when given) instead of only reading it as nil.
    static ArchiveValue fromJson(const nlohmann::json& json, std::string* problem);
};

} // namespace fnd
