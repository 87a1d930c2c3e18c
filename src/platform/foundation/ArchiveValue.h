#pragma once

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Date.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fnd {

class ArchiveValue;
using ArchiveArray = std::vector<ArchiveValue>;
using ArchiveDictionary = std::map<std::string, ArchiveValue>;
using ObjectRef = std::shared_ptr<Archivable>;

// Binary data kept apart from text so that it survives an archive as bytes.
struct ArchiveData {
    std::string bytes;
    bool operator==(const ArchiveData&) const = default;
};

// One value of a keyed archive: nothing, a number, a text, a date, data, a list,
// a dictionary with text keys, or an archivable object. Collections that hold
// records of several kinds ("as they are") are kept as ArchiveValue.
class ArchiveValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, ArchiveData,
                                 ArchiveArray, ArchiveDictionary, ObjectRef>;

    ArchiveValue() = default;
    ArchiveValue(std::nullptr_t) {}
    ArchiveValue(bool v) : storage_(v) {}
    ArchiveValue(int v) : storage_(std::int64_t{v}) {}
    ArchiveValue(long v) : storage_(std::int64_t{v}) {}
    ArchiveValue(long long v) : storage_(std::int64_t{v}) {}
    ArchiveValue(double v) : storage_(v) {}
    ArchiveValue(const char* v) : storage_(std::string(v)) {}
    ArchiveValue(std::string v) : storage_(std::move(v)) {}
    ArchiveValue(Date v) : storage_(v) {}
    ArchiveValue(ArchiveData v) : storage_(std::move(v)) {}
    ArchiveValue(ArchiveArray v) : storage_(std::move(v)) {}
    ArchiveValue(ArchiveDictionary v) : storage_(std::move(v)) {}
    template <class T, class = std::enable_if_t<std::is_base_of_v<Archivable, T>>>
    ArchiveValue(std::shared_ptr<T> v) : storage_(ObjectRef(std::move(v))) {}

    // Wraps a list of records of one kind.
    template <class T>
    static ArchiveValue fromObjects(const std::vector<std::shared_ptr<T>>& objects) {
        ArchiveArray array;
        array.reserve(objects.size());
        for (const auto& object : objects) array.emplace_back(object);
        return ArchiveValue(std::move(array));
    }

    bool isNil() const { return std::holds_alternative<std::monostate>(storage_); }
    bool isArray() const { return std::holds_alternative<ArchiveArray>(storage_); }
    bool isDictionary() const { return std::holds_alternative<ArchiveDictionary>(storage_); }
    bool isObject() const { return std::holds_alternative<ObjectRef>(storage_); }
    bool isString() const { return std::holds_alternative<std::string>(storage_); }

    // Readers in the platform's manner: a value of another kind reads as zero, empty or nil.
    std::int64_t toInt() const;   // numbers (doubles truncated, saturated at the range), bools, decimal texts
    double toDouble() const;      // numbers, bools, decimal texts
    bool toBool() const;          // non-zero numbers, true
    std::string toString() const; // texts (numbers are written in decimal)
    std::optional<Date> toDate() const;
    const ArchiveArray& asArray() const;           // empty for a non-list
    const ArchiveDictionary& asDictionary() const; // empty for a non-dictionary
    ObjectRef asObject() const;                    // nil for a non-object

    // The object as T, or nil when the value is no T (subclasses are accepted).
    template <class T>
    std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }
    // The list's elements that are T, in order.
    template <class T>
    std::vector<std::shared_ptr<T>> objectsAs() const {
        std::vector<std::shared_ptr<T>> result;
        for (const auto& element : asArray())
            if (auto object = element.objectAs<T>()) result.push_back(std::move(object));
        return result;
    }

    const Storage& storage() const { return storage_; }

    // Deep comparison; objects compare equal when they archive to the same fields.
    bool operator==(const ArchiveValue& other) const;

private:
    Storage storage_;
};

} // namespace fnd
