#pragma once

#include <optional>
#include <string>

// The fixed facts of each request type: its action name and whether it goes to the central
// server instead of the school server.
class RequestCatalogue {
public:
    // The action name, or nullopt for types without one (4, 8, 15, 16, 33 and unused numbers).
    // Types 1 and 71, 2 and 70, 57 and 67 share their names.
    static std::optional<std::string> actionName(int type);
    // Types 11, 13, 14, 35, 37, 38 and 39.
    static bool isCentral(int type);
    // The name sent for type 33, which is otherwise treated as type 32.
    static constexpr const char* kMultiScoreAction = "multiScore";
};
