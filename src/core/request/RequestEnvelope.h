#pragma once

#include "core/request/RequestSchool.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

class AppInfo;
namespace fnd {
class Configuration;
}

// The envelope of an enveloped request: eight members naming the client, the device, the
// school, the action and its parameters, sent as Base64 of its JSON text with single quotes in
// place of double quotes.
class RequestEnvelope {
public:
    static constexpr const char* kNoDevice = "00-00-00-00-00-00";

    // "salt1" is the domain code of `school` when one is given, else the account's; an empty
    // one is the configured default.
    static nlohmann::json build(const std::string& action, const std::vector<std::string>& paras,
                                const AppInfo& appInfo, const fnd::Configuration& configuration,
                                const std::optional<RequestSchool>& school = std::nullopt);
    // Base64 (standard alphabet, padded, one line) of the JSON text with every '"' made "'".
    static std::string wireText(const nlohmann::json& envelope);
    // The Base64 text as a query value: '+', '/' and '=' percent-encoded, so that servers that
    // read '+' as a blank decode the same text.
    static std::string queryValue(const std::string& base64);
};
