/*
 * Turns a Base64 message into a JSON object in three steps: decode it, rewrite its single-quoted
 * strings as double-quoted ones, and parse without exceptions. A failure to decode or parse, or a
 * result that is no object, gives nullopt.
 */
#include "schoolserver/EnvelopeDecoder.h"

#include "platform/foundation/Base64.h"

#include <nlohmann/json.hpp>

namespace schoolserver {

std::optional<nlohmann::json> EnvelopeDecoder::decode(std::string_view message)
{
    const std::optional<std::string> text = fnd::Base64::decode(message);
    if (!text)
        return std::nullopt;
    nlohmann::json envelope = nlohmann::json::parse(toStandardJson(*text), nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object())
        return std::nullopt;
    return envelope;
}

std::string EnvelopeDecoder::toStandardJson(std::string_view singleQuoted)
{
    std::string out;
    out.reserve(singleQuoted.size());
    bool inString = false;
    for (std::size_t i = 0; i < singleQuoted.size(); ++i) {
        const char c = singleQuoted[i];
        if (!inString) {
            out += c == '\'' ? '"' : c;
            inString = c == '\'';
            continue;
        }
        // An escape is consumed as a pair, so in 'a\\' the second backslash cannot hide the
        // closing quote. \' loses its backslash, as JSON has no such escape; other pairs pass
        // unchanged.
        if (c == '\\' && i + 1 < singleQuoted.size()) {
            const char next = singleQuoted[++i];
            if (next == '\'') {
                out += '\'';
            } else {
                out += '\\';
                out += next;
            }
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\'') {
            out += '"';
            inString = false;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace schoolserver
