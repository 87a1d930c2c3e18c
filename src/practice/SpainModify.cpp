/*
 * Matches a syllable against a UTF-8 sentence and returns the sentence's own spelling of it.
 * spain_modify turns the start position into a byte offset, then walks both texts, letting
 * spain_modify_equal classify each pair of positions and advancing by its answer. Both texts must
 * end in NUL, since reaching an end is one of the things that stops the walk.
 */
#include "practice/SpainModify.h"

#include <cctype>

namespace practice {

namespace {

bool isInvertedMark(const unsigned char* text) { return text[0] == 0xC2 && (text[1] == 0xA1 || text[1] == 0xBF); }

// The second byte (with the capital bit cleared) of the accented forms of a, e, i, n, o, u.
int accentedSecondByte(unsigned char letter) {
    switch (std::tolower(letter)) {
    case 'a': return 0x81;
    case 'e': return 0x89;
    case 'i': return 0x8D;
    case 'n': return 0x91;
    case 'o': return 0x93;
    case 'u': return 0x9A;
    default: return -1;
    }
}

bool isAccentedForm(const unsigned char* pattern, const unsigned char* text) {
    const int second = accentedSecondByte(*pattern);
    // Clearing bit 0x20 folds the small accented letter onto its capital: "á" is C3 A1 and "Á" is
    // C3 81, and both give 81, the value for a pattern letter 'a'.
    return second >= 0 && text[0] == 0xC3 && text[1] != 0 && (text[1] & ~0x20) == second;
}

std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return lead >= 0xC0 ? 2 : 1;  // a stray continuation byte counts as one character
}

}  // namespace

int spain_modify_equal(const unsigned char* pattern, const unsigned char* text) {
    // The pattern's end is checked first, so a syllable that finishes exactly at the end of the
    // text still counts as complete.
    if (*pattern == 0) return kSpainPatternEnded;
    if (*text == 0) return kSpainTextEnded;
    if (*pattern == *text) return kSpainEqual;
    if (std::isalpha(*pattern) && std::isalpha(*text) && std::tolower(*pattern) == std::tolower(*text))
        return kSpainLetterCase;
    if (*text == ' ') return kSpainTextBlank;
    if (isInvertedMark(text)) return kSpainInvertedMark;
    if (isAccentedForm(pattern, text)) return kSpainAccented;
    return kSpainOther;
}

std::size_t utf8OffsetOfUnits(const std::string& text, std::size_t units) {
    std::size_t offset = 0;
    while (units > 0 && offset < text.size()) {
        const std::size_t length = utf8Length(static_cast<unsigned char>(text[offset]));
        offset += length;
        // A four-byte character takes two UTF-16 units. With just one unit left the whole
        // character is still passed, so the offset moves on to the next character rather than into
        // this one.
        units -= (length == 4 && units >= 2) ? 2 : 1;
    }
    // A character cut short at the end of the text can push the offset past its size, hence the
    // limit.
    return std::min(offset, text.size());
}

// With pattern "el", text "¿Él" and start 0, the two bytes of "¿" are skipped and outputStart
// becomes 2. "É" matches 'e' as an accented form and moves t to 4, 'l' moves it to 5, and the
// result is the three bytes of "Él".
std::optional<std::string> spain_modify(const std::string& pattern, const std::string& text, std::size_t start) {
    const auto* p = reinterpret_cast<const unsigned char*>(pattern.c_str());
    const auto* base = reinterpret_cast<const unsigned char*>(text.c_str());
    const std::size_t from = utf8OffsetOfUnits(text, start);
    std::size_t t = from, outputStart = from;
    bool matched = false, changed = false;
    for (;;) {
        switch (spain_modify_equal(p, base + t)) {
        case kSpainPatternEnded:
            if (!changed) return std::nullopt;
            return text.substr(outputStart, t - outputStart);
        case kSpainEqual: ++p; ++t; matched = true; break;
        case kSpainLetterCase: ++p; ++t; matched = changed = true; break;
        case kSpainAccented: ++p; t += 2; matched = changed = true; break;
        case kSpainTextBlank:
        case kSpainInvertedMark:
            // Blanks and inverted marks are skipped only in front of the first match. Later on,
            // one that the pattern lacks means the syllable does not match here.
            if (matched) return std::nullopt;
            t += base[t] == ' ' ? 1 : 2;
            outputStart = t;
            break;
        default: return std::nullopt;
        }
    }
}

}  // namespace practice
