#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace fnd {

/// A named notification with the object that posted it (an identity, never dereferenced)
/// and optional user information.
struct Notification {
    std::string name;
    const void* object = nullptr;
    nlohmann::json userInfo;
};

}  // namespace fnd
