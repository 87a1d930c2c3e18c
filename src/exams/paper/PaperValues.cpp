/*
 * Looks up and converts the texts read from a paper's XML, giving a fixed fallback instead of an
 * error when a value is absent or not a number.
 */
#include "exams/paper/PaperValues.h"

#include "core/ReplyValue.h"

#include <cctype>
#include <cstdlib>

namespace exams {

// An element that is present but empty gives "", which differs from an absent one.
std::string paperValue(const PaperValues& values, const std::string& name) {
    const auto it = values.find(name);
    return it == values.end() ? kNullText : it->second;
}

std::int64_t paperInteger(const std::string& text) { return ReplyValue::integerOfText(text); }

double paperNumber(const std::string& text) {
    // strtod alone also reads "inf", "nan" and hexadecimal numbers, which no paper means.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // i stays at the sign for strtod while j moves past it for the tests: for "  -3.5s" i is 2, j
    // is 3 and the result is -3.5. Testing at j also catches "-0x10".
    size_t j = i;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) return 0.0;
    if (text.compare(j, 2, "0x") == 0 || text.compare(j, 2, "0X") == 0) return 0.0;
    return std::strtod(text.c_str() + i, nullptr);
}

// "12.png" passes; ".png", "a1.png" and "12.PNG" do not.
bool isPictureName(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    if (digits == 0) return false;
    const std::string rest = text.substr(digits);
    return rest == ".png" || rest == ".jpg";
}

} // namespace exams
