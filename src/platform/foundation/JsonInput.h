#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace fnd {

// Reading JSON that comes from files or peers without trusting its shape: parsing with a bounded
// nesting depth (so that recursive readers and copies of the result cannot overflow the stack), and
// member readers that fall back instead of throwing on a value of another kind.
class JsonInput {
public:
    // Deeper documents than any file of the application writes, shallow enough for recursive readers.
    static constexpr int kMaxDepth = 256;

    // The parsed document, or a discarded value (is_discarded()) when the text is no JSON or nests
    // deeper than `maxDepth` objects and arrays.
    static nlohmann::json parse(std::string_view text, int maxDepth = kMaxDepth);

    // The member as a number, text or list; `fallback` when missing or of another kind. Numbers out
    // of the integer range saturate, and NaN reads as the fallback.
    static std::int64_t integer(const nlohmann::json& object, std::string_view key, std::int64_t fallback = 0);
    // The same within the range of int.
    static int smallInteger(const nlohmann::json& object, std::string_view key, int fallback = 0);
    static double number(const nlohmann::json& object, std::string_view key, double fallback = 0);
    static std::string text(const nlohmann::json& object, std::string_view key, const std::string& fallback = {});
    static const nlohmann::json& array(const nlohmann::json& object, std::string_view key);

    // A floating-point number as an integer: truncated, saturated at the ends of the range, 0 for NaN.
    static std::int64_t saturatingInteger(double value);
    // Any JSON number as an integer (saturating); `fallback` for other kinds.
    static std::int64_t integerOf(const nlohmann::json& value, std::int64_t fallback = 0);
};

} // namespace fnd
