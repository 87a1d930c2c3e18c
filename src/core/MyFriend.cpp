/*
 * Copies a friend's id and name out of a reply object; an absent key leaves its field unchanged.
 */
#include "core/MyFriend.h"

#include "core/ReplyValue.h"

#include <nlohmann/json.hpp>

void MyFriend::setValuesForKeys(const nlohmann::json& object) {
    if (!object.is_object()) return;
    if (object.contains("userId")) userId = ReplyValue::text(object, "userId");
    if (object.contains("userName")) userName = ReplyValue::text(object, "userName");
}
