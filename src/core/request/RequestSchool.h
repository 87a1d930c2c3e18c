#pragma once

#include <optional>
#include <string>

// The school one account request goes to: the base address of its server (scheme and host,
// no path) and its domain code, which the envelope carries as "salt1". A request sent with a
// school uses these instead of the current account's for that request only.
struct RequestSchool {
    std::string baseUrl;
    std::string domainId;

    // The school a screen was handed, or none (the current account's) when it has no address.
    static std::optional<RequestSchool> named(const std::string& baseUrl, const std::string& domainId)
    {
        if (baseUrl.empty()) return std::nullopt;
        return RequestSchool{baseUrl, domainId};
    }
};
