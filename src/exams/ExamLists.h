#pragma once

#include "core/request/RequestObject.h"
#include "platform/foundation/KeyedArchive.h"

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The book and paper lists of the timed tests as the school sends them and as the pupil's data keeps them.
class ExamLists {
public:
    // The array `key` of a reply (an empty array when the reply or the member is something else).
    static nlohmann::json member(const RequestObject& reply, const std::string& key);
    // The list to keep; nothing for a list that is not an array.
    static std::optional<fnd::ArchiveValue> archived(const nlohmann::json& list);
    // The kept list under `key`, or an empty array.
    static nlohmann::json stored(const std::map<std::string, fnd::ArchiveValue>& lists, const std::string& key);
    // A member as the screens write it: text as it is, a number in decimal, "(null)" when absent or null.
    static std::string text(const nlohmann::json& object, const std::string& key);
};
