/*
 * Reads members of a reply object leniently: both readers find the key through one helper and then
 * choose by the JSON type they meet, so a missing key or an unsuitable type gives 0 or an empty
 * text instead of an exception.
 */
#include "core/ReplyValue.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <limits>

namespace {

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::int64_t ReplyValue::integerOfText(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // One below a tenth of the maximum: a value still under this limit can take one more digit
    // without overflowing. Once the limit is reached the loop stops, so the remaining digits are
    // dropped and the result does not wrap round.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 1;
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < kLimit; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

std::int64_t ReplyValue::integer(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = member(object, key);
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_unsigned()) return static_cast<std::int64_t>(value->get<std::uint64_t>());
    if (value->is_number_float()) {
        const double number = value->get<double>();
        constexpr double kBound = 9.2e18;
        // Converting a double outside the integer's range is undefined behaviour, so such values
        // give 0; NaN fails both comparisons and gives 0 as well. Inside the bound the fraction is
        // cut off.
        return number > -kBound && number < kBound ? static_cast<std::int64_t>(number) : 0;
    }
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return integerOfText(value->get<std::string>());
    return 0;
}

std::string ReplyValue::text(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = member(object, key);
    if (!value || value->is_null()) return "";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_integer() || value->is_number_unsigned() || value->is_number_float()) return value->dump();
    return "";
}
