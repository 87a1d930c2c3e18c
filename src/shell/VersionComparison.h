#pragma once

#include <optional>
#include <string>

// Dotted application versions compared component by component as numbers: 2.3.1 is older than 2.4,
// 2.3 older than 2.3.1, 2.3 the same as 2.3.0. A component's leading digits are its number (none: 0).
class VersionComparison {
public:
    // Negative when `a` is older than `b`, 0 when the same, positive when newer.
    static int compare(const std::string& a, const std::string& b);
    static bool isOlder(const std::string& installed, const std::string& latest);
    // Whether `version` is exactly one of the comma-separated versions of `list` (blanks around entries ignored).
    static bool isListed(const std::string& version, const std::string& list);
    // The version gate: the installed version must be closed out when it is older than `lastVersion`
    // and not one of `allow`. Without either value the gate stays open.
    static bool mustUpdate(const std::string& installed, const std::optional<std::string>& lastVersion,
                           const std::optional<std::string>& allow);
};
