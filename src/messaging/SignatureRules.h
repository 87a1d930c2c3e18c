#pragma once

#include <cstddef>
#include <string>

// The rules of the mood signature: at most 47 characters (UTF-16 units), no emoji, never empty and never
// the placeholder "请编辑你的吐槽" itself.
class SignatureRules {
public:
    static constexpr std::size_t kLimit = 47;
    static constexpr const char* kPlaceholder = "请编辑你的吐槽";

    // What publishing the text leads to, in the order tested.
    enum class Publish { Overflow, Unchanged, Empty, Emoji, Send };

    static std::size_t length(const std::string& text);
    // Whether a proposed change is let through: a deletion unless the text is empty, anything else only when
    // the text and the replacement together stay within the limit.
    static bool acceptsChange(const std::string& text, const std::string& replacement);
    // The counter: the characters left, 0 when over.
    static std::size_t charactersLeft(const std::string& text);
    static Publish publishing(const std::string& text, const std::string& opening);
    // The emoji test of the signature: composed characters beyond the basic plane in U+1D000 to U+1F77F,
    // single units in the symbol ranges (U+2100 to U+27FF but U+263B, U+2B05 to U+2B07, U+2934, U+2935,
    // U+3297 to U+3299, U+00A9, U+00AE, U+231A, U+2B1B, U+2B1C, U+2B50, U+2B55, U+3030, U+303D), and keycaps.
    static bool isContainsEmoji(const std::string& text);
};
