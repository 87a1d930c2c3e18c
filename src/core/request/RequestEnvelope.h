#pragma once

#include <nlohmann/json.hpp>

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

    static nlohmann::json build(const std::string& action, const std::vector<std::string>& paras,
                                const AppInfo& appInfo, const fnd::Configuration& configuration);
    // Base64 (standard alphabet, padded, one line) of the JSON text with every '"' made "'".
    static std::string wireText(const nlohmann::json& envelope);
    // The Base64 text as a query value: '+', '/' and '=' percent-encoded, so that servers that
    // read '+' as a blank decode the same text.
    static std::string queryValue(const std::string& base64);
};
