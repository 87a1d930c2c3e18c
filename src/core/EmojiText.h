#pragma once

#include <string>
#include <vector>

// Emoji tests, removal and splitting of the texts pupils write (gallery comments, shares, signatures), as plain
// code-point tests over UTF-8. A composed character is a base code point with the combining marks that follow it;
// limits elsewhere are counted in UTF-16 units.
class EmojiText {
public:
    // The text without every character outside the allowed set (printable ASCII, Latin-1 punctuation, CJK,
    // full-width forms, general punctuation up to U+201F, carriage return and line feed). Malformed bytes go too.
    static std::string disable_emoji(const std::string& text);
    // Whether a composed character of the text is an emoji (U+263B is none).
    static bool isContainsEmoji(const std::string& text);
    // The same test with U+263B counted as an emoji.
    static bool stringContainsEmoji(const std::string& text);
    // One element per character of the UTF-8 text, its length read from its first byte; a byte that cannot
    // start a character is an element of its own.
    static std::vector<std::string> getWordsWithString(const std::string& text);

    // Whether the code point lies in the allowed set of disable_emoji.
    static bool isAllowed(char32_t c);

private:
    static bool containsEmoji(const std::string& text, bool smileIsEmoji);
};
