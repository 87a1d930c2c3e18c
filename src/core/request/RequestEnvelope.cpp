/*
 * Builds the JSON envelope around a request's action and parameters, then encodes it for the
 * address. The steps run in order: `build`, `wireText`, `queryValue`.
 */
#include "core/request/RequestEnvelope.h"

#include "core/AppInfo.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Configuration.h"

#include <algorithm>

nlohmann::json RequestEnvelope::build(const std::string& action, const std::vector<std::string>& paras,
                                      const AppInfo& appInfo, const fnd::Configuration& configuration,
                                      const std::optional<RequestSchool>& school)
{
    // A given school wins even when its code is empty; "salt1" then takes the configured default,
    // not the account's code.
    const std::string& domainId = school ? school->domainId : appInfo.domainId;
    nlohmann::json envelope = nlohmann::json::object();
    envelope["code"] = "43";
    envelope["clientVersion"] = AppInfo::currentAppVersion();
    envelope["version"] = "101";
    envelope["device"] = appInfo.macAddress.empty() ? std::string(kNoDevice) : appInfo.macAddress;
    envelope["salt1"] = domainId.empty() ? configuration.string("envelope.salt1Default") : domainId;
    envelope["salt2"] = configuration.string("envelope.salt2");
    envelope["action"] = action;
    envelope["paras"] = paras;
    return envelope;
}

std::string RequestEnvelope::wireText(const nlohmann::json& envelope)
{
    // Invalid UTF-8 is replaced by U+FFFD; the strict default would throw. Members come out sorted
    // by name, whatever order `build` sets them in.
    std::string text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // {"a":"b"} becomes {'a':'b'}.
    std::replace(text.begin(), text.end(), '"', '\'');
    return fnd::Base64::encode(text);
}

std::string RequestEnvelope::queryValue(const std::string& base64)
{
    std::string out;
    // Room for a few escapes, each adding two characters: "a+b=" grows from 4 to 8 as "a%2Bb%3D".
    out.reserve(base64.size() + 16);
    for (char c : base64) {
        switch (c) {
        case '+': out += "%2B"; break;
        case '/': out += "%2F"; break;
        case '=': out += "%3D"; break;
        default: out += c; break;
        }
    }
    return out;
}
