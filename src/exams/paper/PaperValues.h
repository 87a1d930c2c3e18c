#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace exams {

// The values of one element of a paper's XML files: child element name to its whole text.
using PaperValues = std::map<std::string, std::string>;

// The text a model keeps for `name`: the value, or "(null)" when the element was absent.
std::string paperValue(const PaperValues& values, const std::string& name);

// The text models keep for a value that is absent.
inline constexpr const char* kNullText = "(null)";

// The number at the start of a text (leading blanks, a sign, digits), 0 when it does not begin with one.
std::int64_t paperInteger(const std::string& text);
// The floating-point number at the start of a text, 0 when it does not begin with one.
double paperNumber(const std::string& text);

// True when the whole text names a picture of the package: digits, then ".png" or ".jpg".
bool isPictureName(const std::string& text);

} // namespace exams
