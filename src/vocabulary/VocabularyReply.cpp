/*
 * Narrows a JSON reply to one object and reads fields from it by key, accepting numbers that
 * arrive as text. The field readers share one lookup, so a missing key and a container that is no
 * object end alike, in an empty or zero result.
 */
#include "vocabulary/VocabularyReply.h"

#include "core/request/RequestObject.h"
#include "platform/foundation/JsonInput.h"

#include <cstdlib>

namespace {

const nlohmann::json& emptyObject()
{
    // Static, so the reference handed out for an unusable reply stays valid after the call.
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

const nlohmann::json* member(const nlohmann::json& object, const std::string& key)
{
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    // The pointer aims into `object` and is good only while that object lives unchanged.
    return found == object.end() ? nullptr : &*found;
}

} // namespace

const nlohmann::json& VocabularyReply::first(const RequestObject& result)
{
    const nlohmann::json* reply = result.json();
    if (!reply) return emptyObject();
    if (reply->is_object()) return *reply;
    if (reply->is_array() && !reply->empty() && reply->front().is_object()) return reply->front();
    return emptyObject();
}

std::string VocabularyReply::text(const nlohmann::json& object, const std::string& key)
{
    const nlohmann::json* value = member(object, key);
    if (!value || value->is_null()) return {};
    // Other kinds are serialised, so the number 5 reads as "5" and true as "true".
    return value->is_string() ? value->get<std::string>() : value->dump();
}

std::int64_t VocabularyReply::integer(const nlohmann::json& object, const std::string& key)
{
    const nlohmann::json* value = member(object, key);
    if (!value) return 0;
    if (value->is_number()) return fnd::JsonInput::integerOf(*value);
    // Parsed as a double first, so "12.9" gives 12, and a text with no leading number gives 0.
    if (value->is_string()) return fnd::JsonInput::saturatingInteger(std::strtod(value->get_ref<const std::string&>().c_str(), nullptr));
    return 0;
}

double VocabularyReply::number(const nlohmann::json& object, const std::string& key)
{
    const nlohmann::json* value = member(object, key);
    if (!value) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) return std::strtod(value->get_ref<const std::string&>().c_str(), nullptr);
    return 0;
}
