#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// One entry of the pupil's friend list. Filled by key from one object of the
// friend-list reply; other keys are ignored.
class MyFriend {
public:
    std::string userId;
    std::string userName;

    // Sets the fields whose keys the object holds ("userId", "userName").
    void setValuesForKeys(const nlohmann::json& object);
};
