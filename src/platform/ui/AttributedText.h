#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextRange.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Text with colour and font per range. Ranges count UTF-16 code units, as text ranges do throughout the kit
// (one unit per Chinese or Latin character, two for characters beyond the basic plane such as most emoji).
class AttributedText {
public:
    struct Run {
        std::size_t start = 0;
        std::size_t length = 0;
        std::optional<Color> color;
        std::optional<Font> font;
    };
    // A stretch of the text with the attributes that apply to it.
    struct Segment {
        std::string text;
        std::optional<Color> color;
        std::optional<Font> font;
    };

    AttributedText() = default;
    explicit AttributedText(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    const std::vector<Run>& runs() const { return runs_; }
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double spacing) { lineSpacing_ = spacing; }

    void setColor(std::size_t start, std::size_t length, Color color);
    void setFont(std::size_t start, std::size_t length, Font font);
    // The colour and font at a UTF-16 unit index (later runs win).
    std::optional<Color> colorAt(std::size_t index) const;
    std::optional<Font> fontAt(std::size_t index) const;
    // The text cut where the attributes change.
    std::vector<Segment> segments() const;

    // Replaces the characters of `range` (clamped to the text, never splitting a surrogate pair) and returns
    // the range of the new text. The new characters take the attributes of the first replaced character, or
    // when the range is empty those of the character before it (else after it), as on the platform; a
    // colour or font given in `replacement` is set on them instead.
    TextRange replaceCharacters(TextRange range, const std::string& replacement);
    TextRange replaceCharacters(TextRange range, const Segment& replacement);
    // The first occurrence of `needle` at or after UTF-16 unit `from`, ignoring case (Basic Latin,
    // Latin-1, Greek and Cyrillic letters; other characters match exactly); nothing when absent or when `needle` is empty.
    std::optional<TextRange> findIgnoringCase(const std::string& needle, std::size_t from = 0) const;

private:
    std::string text_;
    std::vector<Run> runs_;
    double lineSpacing_ = 0;
};

} // namespace ui
