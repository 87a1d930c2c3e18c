#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// Converts between the 35 emoji a chat text may hold and the bracketed ASCII codes that stand for them in a
// text message: sent texts carry codes, shown texts carry emoji. Other characters, other emoji included, pass.
class ConvertToCommonEmoticonsHelper {
public:
    // Every emoji of the table replaced by its code.
    static std::string convertToCommonEmoticons(const std::string& text);
    // Every code of the table replaced by its emoji; "" when `value` is no text or an empty one.
    static std::string convertToSystemEmoticons(const nlohmann::json& value);
    // The 35 emoji of the table, in its order (the chat's emoji panel).
    static std::vector<std::string> emoticons();
};
