#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

// The challenge a chat message carries: the JSON text under the ext key "pk". Every reader of a message's
// challenge (the message model, the rows, the bubbles, the chat screen's actions) goes through here.
class ChallengePayload {
public:
    // The parsed "pk" of an ext: an object, or nothing when there is no "pk" or its text is no JSON object
    // (a "pk" that is not text counts as text that does not parse).
    static std::optional<nlohmann::json> parse(const nlohmann::json& ext);
    // The challenge result of an ext: the integer value of the payload's "result" (a number or decimal
    // text); nothing when the "pk"
    // does not parse. Readers that compare it with a number take a missing result as 0.
    static std::optional<std::int64_t> getResultByPKDictionary(const nlohmann::json& ext);
    static std::int64_t resultOrZero(const nlohmann::json& ext) { return getResultByPKDictionary(ext).value_or(0); }
};
