#pragma once

#include <string>

// The rules of the classmate share message: typing stops at 200 characters after trimming, characters outside
// the allowed set are refused, and a message holding such characters is cleaned and cut.
class YCShareMessageRules {
public:
    static constexpr std::size_t kTypingLimit = 200;

    // Whether a change bringing `replacement` into `current` is accepted.
    static bool shouldChange(const std::string& current, const std::string& replacement);
    // The message after a change: without the first of each keycap "0⃣️".."9⃣️" and every other character
    // outside the allowed set (only when it holds one), then cut to the first visible character's position
    // plus 201 UTF-16 units (200 when it holds nothing visible).
    static std::string cleaned(const std::string& text);
    // Trimmed of blanks and line breaks at both ends.
    static std::string trimmed(const std::string& text);
    // Trimmed of spaces and tabs at both ends.
    static std::string trimmedOfBlanks(const std::string& text);
};
