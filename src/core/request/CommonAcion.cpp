/*
 * Cuts out the text between the first <real> and </real> markers and returns the input unchanged
 * when there is no such pair. Raw bytes are checked as UTF-8 first and come back as they are if
 * invalid; optional text skips that check.
 */
#include "core/request/CommonAcion.h"

namespace {

const std::string kOpen = "<real>";
const std::string kClose = "</real>";

// In "a<real>12</real>b" the content starts at 7 and the closing marker is at 9, which gives "12".
std::string unwrap(const std::string& text)
{
    const std::size_t open = text.find(kOpen);
    if (open == std::string::npos)
        return text;
    const std::size_t start = open + kOpen.size();
    // A closing marker before the end of the opening one gives no defined part: keep the text.
    const std::size_t close = text.find(kClose);
    if (close == std::string::npos || close < start)
        return text;
    return text.substr(start, close - start);
}

}  // namespace

std::string CommonAcion::filterCharacter(const std::string& bytes)
{
    if (!isValidUtf8(bytes))
        return bytes;
    return unwrap(bytes);
}

std::optional<std::string> CommonAcion::filterCharacterWithString(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return unwrap(*text);
}

// Decodes each sequence to its code point, since well-formed bit patterns can still carry
// forbidden values. Empty input is valid.
bool CommonAcion::isValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    const std::size_t size = bytes.size();
    while (i < size) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // The sequence must fit in the remaining bytes before its continuation bytes are read.
        if (i + length > size)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 2, 130, 8364 (U+20AC).
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, so the first two slots are fillers. It refuses overlong
        // forms: C0 80 decodes to 0, below the 0x80 that two bytes require. Surrogates and values
        // above 0x10FFFF are refused too.
        const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < minimum[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}
