/*
 * Parses JSON under a nesting limit and reads single members without throwing on an unexpected
 * kind. The member readers look a value up through one helper and test its kind before converting
 * it. integer and smallInteger both rest on integerOf, which brings signed, unsigned and
 * floating-point numbers into the signed 64-bit range.
 */
#include "platform/foundation/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace fnd {
namespace {

using nlohmann::json;

const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

json JsonInput::parse(std::string_view text, int maxDepth) {
    bool tooDeep = false;
    // The callback sees the depth of every value; a value below the limit is skipped, not built.
    json::parser_callback_t limit = [&tooDeep, maxDepth](int depth, json::parse_event_t event, json&) {
        // The outermost object or list has depth 0, so with a limit of 2 "[[1]]" passes and
        // "[[[1]]]" is refused at its third bracket.
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= maxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    json document = json::parse(text, limit, false);
    // A document with skipped values could look complete, so it is replaced as a whole.
    return tooDeep ? json(json::value_t::discarded) : document;
}

std::int64_t JsonInput::saturatingInteger(double value) {
    constexpr double kTop = 9223372036854775808.0; // 2^63, the first double above the range
    if (std::isnan(value)) return 0;
    // Casting a double outside the integer range is undefined, so both ends are cut off first;
    // -2^63 itself fits and reaches the cast.
    if (value >= kTop) return std::numeric_limits<std::int64_t>::max();
    if (value < -kTop) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t JsonInput::integerOf(const json& value, std::int64_t fallback) {
    switch (value.type()) {
    case json::value_t::number_integer: return value.get<std::int64_t>();
    case json::value_t::number_unsigned: {
        const auto unsignedValue = value.get<std::uint64_t>();
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return unsignedValue > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(unsignedValue);
    }
    case json::value_t::number_float: {
        const double number = value.get<double>();
        // saturatingInteger would turn NaN into 0, hiding the caller's fallback.
        return std::isnan(number) ? fallback : saturatingInteger(number);
    }
    default: return fallback;
    }
}

std::int64_t JsonInput::integer(const json& object, std::string_view key, std::int64_t fallback) {
    const json* value = member(object, key);
    return value ? integerOf(*value, fallback) : fallback;
}

int JsonInput::smallInteger(const json& object, std::string_view key, int fallback) {
    // Clamped while still 64 bits wide: 3000000000 becomes 2147483647 instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(integer(object, key, fallback), std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

double JsonInput::number(const json& object, std::string_view key, double fallback) {
    const json* value = member(object, key);
    return value && value->is_number() ? value->get<double>() : fallback;
}

std::string JsonInput::text(const json& object, std::string_view key, const std::string& fallback) {
    const json* value = member(object, key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

const json& JsonInput::array(const json& object, std::string_view key) {
    // One shared empty list, so a reference can be returned when there is no such member.
    // Otherwise the result points into the object passed in, which must outlive it.
    static const json empty = json::array();
    const json* value = member(object, key);
    return value && value->is_array() ? *value : empty;
}

} // namespace fnd
