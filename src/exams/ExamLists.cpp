/*
 * Converts lists between the JSON of a school reply and the archive values kept with the pupil's
 * data. On the way in, tagged wraps each dictionary, at every depth, before KeyedArchive reads it;
 * on the way out, plain takes the wrappers off again, so the two have to stay inverses of each
 * other. Lookups that find nothing answer with an empty array or "(null)" instead of failing.
 */
#include "exams/ExamLists.h"

#include "core/ReplyValue.h"

namespace {
// The kept form of a list back as the school sent it: dictionaries are kept under "$dict".
nlohmann::json plain(const nlohmann::json& kept)
{
    if (kept.is_array()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& element : kept) list.push_back(plain(element));
        return list;
    }
    // Only an object whose sole key is "$dict" is unwrapped: {"$dict": {"a": 1}} becomes {"a": 1}.
    // Any other object comes back as it is.
    if (kept.is_object() && kept.size() == 1 && kept.contains("$dict")) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : kept["$dict"].items()) object[key] = plain(value);
        return object;
    }
    return kept;
}

// The school's list in the kept form.
nlohmann::json tagged(const nlohmann::json& list)
{
    if (list.is_array()) {
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& element : list) kept.push_back(tagged(element));
        return kept;
    }
    if (list.is_object()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : list.items()) object[key] = tagged(value);
        // A dictionary that itself has a "$dict" key is wrapped once more, so it survives the way
        // back.
        return nlohmann::json{{"$dict", std::move(object)}};
    }
    return list;
}
} // namespace

nlohmann::json ExamLists::member(const RequestObject& reply, const std::string& key)
{
    const nlohmann::json* object = reply.json();
    if (!object || !object->is_object()) return nlohmann::json::array();
    auto it = object->find(key);
    return it != object->end() && it->is_array() ? *it : nlohmann::json::array();
}

std::optional<fnd::ArchiveValue> ExamLists::archived(const nlohmann::json& list)
{
    if (!list.is_array()) return std::nullopt;
    return fnd::KeyedArchive::fromJson(tagged(list));
}


nlohmann::json ExamLists::stored(const std::map<std::string, fnd::ArchiveValue>& lists, const std::string& key)
{
    auto it = lists.find(key);
    if (it == lists.end()) return nlohmann::json::array();
    nlohmann::json list = plain(fnd::KeyedArchive::toJson(it->second));
    return list.is_array() ? list : nlohmann::json::array();
}

std::string ExamLists::text(const nlohmann::json& object, const std::string& key)
{
    if (!object.is_object()) return "(null)";
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return "(null)";
    return ReplyValue::text(object, key);
}
