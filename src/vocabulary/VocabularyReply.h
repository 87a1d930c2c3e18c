#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

class RequestObject;

// Reading the word game's replies, whose numbers come as numbers or as texts.
class VocabularyReply {
public:
    // The reply's first element when the reply is a list whose first element is an object; else the reply
    // itself when it is an object; else an empty object.
    static const nlohmann::json& first(const RequestObject& result);
    // The value as "%@" shows it: a text as it is, a number in its shortest form; "" when absent or null.
    static std::string text(const nlohmann::json& object, const std::string& key);
    // The integer value: a number truncated toward zero, or the leading number of a text; 0 otherwise.
    static std::int64_t integer(const nlohmann::json& object, const std::string& key);
    // The floating-point value of a number or of a text's leading number; 0 otherwise.
    static double number(const nlohmann::json& object, const std::string& key);
};
