/*
 * Converts UTF-8 bytes to code points and back. decode learns a sequence's length from its lead
 * byte and gathers six bits from each following byte; encode picks one to four bytes by the size
 * of the code point.
 */
#include "platform/ui/Utf8.h"

namespace ui::utf8 {

std::u32string decode(const std::string& text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The leading bits 110, 1110 and 11110 announce one, two or three more bytes; a stray
        // continuation byte gets -1.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Testing for -1 first keeps a negative number out of the unsigned sum. A sequence cut off
        // by the end of the text is also refused, before the loop below could read past it.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps 5, 4 or 3 payload bits. E4 BD A0 starts with 4 and ends as 0x4F60.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            ok = ok && (n & 0xC0) == 0x80;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so E4 41 42 still yields A and B
        // after the U+FFFD.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

std::string encode(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::size_t length(const std::string& text) { return decode(text).size(); }

} // namespace ui::utf8
