#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// Reading the members of one object of a parsed server reply the way the
// records expect: integers arrive as numbers or as decimal text, texts as
// texts (a number is written in decimal); a missing member or JSON null
// reads as 0 or the empty text.
class ReplyValue {
public:
    static std::int64_t integer(const nlohmann::json& object, std::string_view key);
    static std::string text(const nlohmann::json& object, std::string_view key);
    // The integer value of a text: leading spaces, an optional sign, then
    // decimal digits up to the first other character; 0 when there are none.
    static std::int64_t integerOfText(const std::string& text);
};
