#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextRange.h"

#include <optional>
#include <string>

// The word in its example sentence: the pattern "\b%@\b" with the word put in literally (every pattern
// character escaped), searched case-insensitively, so "(at" or "c++" neither break the pattern nor match
// anything but themselves as whole words.
class WordHighlight {
public:
    // The word with every character that means something in a pattern escaped.
    static std::string escaped(const std::string& word);
    // The first whole-word match of `word` in `text`, in UTF-16 units; nothing for an empty word.
    static std::optional<ui::TextRange> find(const std::string& text, const std::string& word);
    // `text` with that first match in `color`; uncoloured when the word does not occur.
    static ui::AttributedText coloured(const std::string& text, const std::string& word, ui::Color color);
};
