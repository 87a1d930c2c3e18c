/*
 * Turns the stored variant into the type a caller asks for, falling back to zero, empty, nil or
 * nullopt when the held kind has no conversion. The numeric and text readers visit the variant and
 * end in a generic lambda that catches the kinds not named; the date, collection and object
 * readers look for one exact alternative. Equality leaves the variant aside and compares the JSON
 * that KeyedArchive makes of both sides.
 */
#include "platform/foundation/ArchiveValue.h"

#include "platform/foundation/JsonInput.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Overloaded.h"

#include <charconv>
#include <cstdlib>

namespace fnd {
namespace {

// strtod takes the longest numeric start, so "12abc" gives 12. When it consumes nothing, `end`
// stays at the start and the result is 0.
double parseDouble(const std::string& text) {
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : value;
}

} // namespace

std::int64_t ArchiveValue::toInt() const {
    return std::visit(Overloaded{[](bool v) -> std::int64_t { return v ? 1 : 0; },
                                 [](std::int64_t v) { return v; },
                                 [](double v) { return JsonInput::saturatingInteger(v); },
                                 [](const std::string& v) { return JsonInput::saturatingInteger(parseDouble(v)); },
                                 [](const auto&) -> std::int64_t { return 0; }},
                      storage_);
}

double ArchiveValue::toDouble() const {
    return std::visit(Overloaded{[](bool v) { return v ? 1.0 : 0.0; },
                                 [](std::int64_t v) { return static_cast<double>(v); },
                                 [](double v) { return v; },
                                 [](const std::string& v) { return parseDouble(v); },
                                 [](const auto&) { return 0.0; }},
                      storage_);
}

// A text counts by its number: "2" is true, while "true" has no numeric start, parses as 0 and
// reads as false.
bool ArchiveValue::toBool() const {
    if (auto b = std::get_if<bool>(&storage_)) return *b;
    return toDouble() != 0.0;
}

std::string ArchiveValue::toString() const {
    return std::visit(Overloaded{[](const std::string& v) { return v; },
                                 [](std::int64_t v) { return std::to_string(v); },
                                 [](const auto&) { return std::string(); }},
                      storage_);
}

std::optional<Date> ArchiveValue::toDate() const {
    if (auto date = std::get_if<Date>(&storage_)) return *date;
    return std::nullopt;
}

const ArchiveArray& ArchiveValue::asArray() const {
    // Static, so the returned reference stays valid when this value holds no list.
    static const ArchiveArray empty;
    auto array = std::get_if<ArchiveArray>(&storage_);
    return array ? *array : empty;
}

const ArchiveDictionary& ArchiveValue::asDictionary() const {
    static const ArchiveDictionary empty;
    auto dictionary = std::get_if<ArchiveDictionary>(&storage_);
    return dictionary ? *dictionary : empty;
}

ObjectRef ArchiveValue::asObject() const {
    auto object = std::get_if<ObjectRef>(&storage_);
    return object ? *object : nullptr;
}

bool ArchiveValue::operator==(const ArchiveValue& other) const {
    // Comparing the variants directly would compare objects by pointer, and two separate records
    // with equal fields would differ.
    return KeyedArchive::toJson(*this) == KeyedArchive::toJson(other);
}

} // namespace fnd
