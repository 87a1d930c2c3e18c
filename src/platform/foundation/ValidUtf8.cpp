/*
 * Checks and repairs UTF-8 by walking the text one sequence at a time. The lead byte fixes the
 * length and the range of the second byte, and sequenceAt tests the bytes that follow. Both public
 * methods share that step, so repaired() replaces exactly what isValid() rejects.
 */
#include "platform/foundation/ValidUtf8.h"

namespace fnd {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Lead {
    std::size_t length;         // bytes of the sequence, 0 for a byte that starts none
    unsigned char secondLow;    // the range the second byte must lie in
    unsigned char secondHigh;
};

Lead leadOf(unsigned char byte)
{
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
    if (byte == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
    // Continuation bytes 80 to BF cannot start a sequence, C0 and C1 would only start overlong
    // forms, and F5 and above would pass U+10FFFF.
    return {0, 0, 0};
}

} // namespace

// `at` must lie inside the text, as the first byte is read unchecked.
std::size_t ValidUtf8::sequenceAt(std::string_view text, std::size_t at, std::size_t& malformed)
{
    const Lead lead = leadOf(static_cast<unsigned char>(text[at]));
    malformed = 1;
    if (lead.length == 0) return 0;
    for (std::size_t k = 1; k < lead.length; ++k) {
        if (at + k >= text.size()) return 0;
        const auto byte = static_cast<unsigned char>(text[at + k]);
        const bool fits = k == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh : (byte & 0xC0) == 0x80;
        if (!fits) return 0;
        // Counts the bytes accepted so far. For E2 82 41 the first two fit and 41 does not, so 2
        // bytes become one U+FFFD and the 41 is read again as a letter. For ED A0 80 the second
        // byte fails at once, so each of the three bytes is replaced separately.
        malformed = k + 1;
    }
    return lead.length;
}

bool ValidUtf8::isValid(std::string_view text)
{
    std::size_t malformed = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceAt(text, at, malformed);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string ValidUtf8::repaired(std::string_view text)
{
    if (isValid(text)) return std::string(text);
    std::string out;
    // A replacement takes three bytes and may stand for a single one, so the result can outgrow
    // the input.
    out.reserve(text.size() + 8);
    std::size_t malformed = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = sequenceAt(text, at, malformed);
        if (length > 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            out.append(kReplacement);
            at += malformed;
        }
    }
    return out;
}

} // namespace fnd
