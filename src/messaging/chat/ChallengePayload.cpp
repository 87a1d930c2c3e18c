/*
 * Unpacks the JSON text nested in a message's ext and reads the challenge result from it, with
 * parse as the one gate for bad input.
 */
#include "messaging/chat/ChallengePayload.h"

#include "core/ReplyValue.h"
#include "platform/foundation/JsonInput.h"

#include <nlohmann/json.hpp>

std::optional<nlohmann::json> ChallengePayload::parse(const nlohmann::json& ext)
{
    if (!ext.is_object()) return std::nullopt;
    const auto pk = ext.find("pk");
    if (pk == ext.end() || !pk->is_string()) return std::nullopt;
    nlohmann::json payload = fnd::JsonInput::parse(pk->get<std::string>());
    // Valid JSON such as [1] or 5 is turned away too, since callers look fields up by name.
    if (payload.is_discarded() || !payload.is_object()) return std::nullopt;
    return payload;
}

std::optional<std::int64_t> ChallengePayload::getResultByPKDictionary(const nlohmann::json& ext)
{
    const auto payload = parse(ext);
    if (!payload) return std::nullopt;
    return ReplyValue::integer(*payload, "result");
}
