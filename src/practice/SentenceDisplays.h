#pragma once

#include "platform/ui/AttributedText.h"

#include <cstddef>
#include <optional>
#include <string>

namespace practice {

// The two coloured texts of a scored sentence (the normal row and the row in focus), coloured
// syllable by syllable from the start of the sentence on.
class SentenceDisplays {
public:
    SentenceDisplays(const std::string& text, bool tablet);

    // Finds `syllable` ignoring case from the running position on and shows it there in the sentence's
    // own letter case (plus the capitals the syllable carries), followed by `bandDigits` (a weak
    // syllable's band, or nothing). A weak syllable takes the colour of `weakScore`; the others the
    // colour of the status. Moves the running position past it; false (and nothing changed) when the
    // syllable is not in the rest of the text.
    bool colourSyllable(const std::string& syllable, const std::string& bandDigits, std::optional<int> weakScore,
                        int returnCode);
    // The whole of both texts amber (a refused or failed attempt).
    void colourAllAmber();

    // The running position in the displays, and the same place in the sentence's own text (the
    // displays hold the weak syllables' band digits in addition).
    std::size_t position() const { return position_; }
    std::size_t textPosition() const { return position_ - insertedUnits_; }
    ui::AttributedText& plain() { return plain_; }
    ui::AttributedText& highlighted() { return highlighted_; }

    // The colour of a weak syllable's score 0..100.
    static ui::Color weakColour(int score);
    static ui::Color amber() { return ui::Color::rgb(255, 193, 0); }

private:
    void setColours(ui::TextRange range, ui::Color plainColour, ui::Color highlightedColour);
    void setFonts(ui::TextRange range, std::size_t bandDigits);

    ui::Font font_;
    ui::AttributedText plain_;
    ui::AttributedText highlighted_;
    std::size_t position_ = 0;
    std::size_t insertedUnits_ = 0;
};

}  // namespace practice
