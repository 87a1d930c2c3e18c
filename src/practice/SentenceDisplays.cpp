/*
 * Keeps two attributed copies of one sentence in step: each replacement is made at the same range
 * in both, so one running position serves both. Callers pass syllables in sentence order, since
 * each search begins where the last match ended; a repeated syllable therefore lands on its next
 * occurrence. Positions count UTF-16 units, not bytes.
 */
#include "practice/SentenceDisplays.h"

#include "platform/ui/Utf16.h"

#include <cctype>

namespace practice {

namespace {

const ui::Color kGreen = ui::Color::rgb(31, 187, 123);
const ui::Color kOrange = ui::Color::rgb(242, 151, 23);
const ui::Color kRed = ui::Color::rgb(246, 36, 90);
const ui::Color kGreyBlue = ui::Color::rgb(136, 136, 153);
const ui::Color kDarkGrey = ui::Color::rgb(105, 105, 105);
const ui::Font kBandFont{"Helvetica", 12, true};

// The sentence's own letters of a found syllable, with the capitals the syllable adds (the sentence's first
// letter): "I'm" found for "i'm" stays "I'm".
std::string keepingOwnCase(std::string own, const std::string& syllable) {
    // With unequal byte lengths the letters cannot be paired by index, so the sentence's spelling
    // stays untouched.
    if (own.size() != syllable.size()) return own;
    for (std::size_t i = 0; i < own.size(); ++i)
        if (std::isupper(static_cast<unsigned char>(syllable[i]))) own[i] = syllable[i];
    return own;
}

}  // namespace

SentenceDisplays::SentenceDisplays(const std::string& text, bool tablet)
    : font_(ui::Font::named("Arial", tablet ? 28 : 20)), plain_(text), highlighted_(text) {
    const std::size_t length = ui::utf16::length(text);
    plain_.setFont(0, length, font_);
    highlighted_.setFont(0, length, font_);
}

// Each limit belongs to the upper band: 85 is green, 84 orange, 69 red and 59 grey-blue.
ui::Color SentenceDisplays::weakColour(int score) {
    if (score >= 85) return kGreen;
    if (score >= 70) return kOrange;
    if (score >= 60) return kRed;
    return kGreyBlue;
}

// For "hello" at position 0, syllable "hel" with band "2" gives "hel2lo": the position becomes 4,
// insertedUnits_ 1, and textPosition() 3.
bool SentenceDisplays::colourSyllable(const std::string& syllable, const std::string& bandDigits,
                                      std::optional<int> weakScore, int returnCode) {
    const auto found = plain_.findIgnoringCase(syllable, position_);
    if (!found) return false;
    const std::string shown = keepingOwnCase(ui::utf16::substring(plain_.text(), *found), syllable) + bandDigits;
    const ui::TextRange range = plain_.replaceCharacters(*found, shown);
    highlighted_.replaceCharacters(*found, shown);
    // A weak score takes precedence over the return code.
    if (weakScore) setColours(range, weakColour(*weakScore), weakColour(*weakScore));
    else if (returnCode == 0) setColours(range, kDarkGrey, ui::Color::black());
    else setColours(range, amber(), amber());
    setFonts(range, bandDigits.size());
    position_ = range.end();
    // The byte count equals the UTF-16 count only while bandDigits is plain ASCII.
    insertedUnits_ += bandDigits.size();
    return true;
}

void SentenceDisplays::colourAllAmber() {
    setColours({0, ui::utf16::length(plain_.text())}, amber(), amber());
}

void SentenceDisplays::setColours(ui::TextRange range, ui::Color plainColour, ui::Color highlightedColour) {
    plain_.setColor(range.location, range.length, plainColour);
    highlighted_.setColor(range.location, range.length, highlightedColour);
}

void SentenceDisplays::setFonts(ui::TextRange range, std::size_t bandDigits) {
    for (ui::AttributedText* text : {&plain_, &highlighted_}) {
        text->setFont(range.location, range.length, font_);
        // Set after the base font, which covers the digits too and would otherwise overwrite
        // theirs.
        if (bandDigits > 0) text->setFont(range.end() - bandDigits, bandDigits, kBandFont);
    }
}

}  // namespace practice
