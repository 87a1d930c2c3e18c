#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace schoolserver {

/// Reads a request envelope the way the school servers do: the "msg" query value is Base64 of
/// JSON text written with single quotes in place of double quotes, which the servers read with
/// a lenient JSON reader (a backslash before a single quote keeps the quote in the text).
class EnvelopeDecoder {
public:
    /// The envelope object, or nullopt when the message is not Base64 or not such JSON.
    static std::optional<nlohmann::json> decode(std::string_view message);
    /// Standard JSON text for JSON written with single-quoted strings.
    static std::string toStandardJson(std::string_view singleQuoted);
};

}  // namespace schoolserver
