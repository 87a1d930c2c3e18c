/*
 * Copies values from a JSON object through a table of keys and member pointers. An absent key
 * leaves its field unchanged.
 */
#include "core/Challenge.h"

#include "core/ReplyValue.h"

#include <nlohmann/json.hpp>

void Challenge::setValuesForKeys(const nlohmann::json& object) {
    if (!object.is_object()) return;
    const std::pair<const char*, std::string*> fields[] = {
        {"realname", &realname}, {"score", &score}, {"demandId", &demandId}, {"bookName", &bookName}};
    for (const auto& [key, field] : fields)
        if (object.contains(key)) *field = ReplyValue::text(object, key);
}
