/*
 * Tries a text against four patterns and accepts the first full match. The static patterns are
 * compiled once, since building a std::regex is slow.
 */
#include "core/CheckMoblieNo.h"

#include <regex>

bool CheckMoblieNo::checkPhoneNumInput(const std::string& text) {
    static const std::regex patterns[] = {
        std::regex(R"(^1(3[0-9]|5[0-35-9]|8[0235-9])\d{8}$)"),
        std::regex(R"(^1(34[0-8]|(3[5-9]|5[017-9]|8[278])\d)\d{7}$)"),
        std::regex(R"(^1(3[0-2]|5[256]|8[56])\d{8}$)"),
        std::regex(R"(^1((33|53|8[09])[0-9]|349)\d{7}$)"),
    };
    for (const auto& pattern : patterns)
        if (std::regex_match(text, pattern)) return true;
    return false;
}
