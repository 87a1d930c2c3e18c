#pragma once

#include <string>

// The school one account request goes to: the base address of its server (scheme and host,
// no path) and its domain code, which the envelope carries as "salt1". A request sent with a
// school uses these instead of the current account's for that request only.
struct RequestSchool {
    std::string baseUrl;
    std::string domainId;
};
