#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace listening {

// The letters of a dictation: the lesson's sentences prepared into words, the matching of every change the
// pupil makes in the input field against the words of the current sentence, the drawings of the sentence
// (hidden while it plays, revealed at its end), the letter counters and the score. No views: the dictation
// screen drives it and shows what it draws.
class DictationModel {
public:
    // Punctuation and digits are shown, never typed.
    static constexpr const char* kUntyped = "-/:;()$&@\".,?!'0123456789";
    static constexpr int kUntypedState = -1;

    struct Word {
        std::u32string letters;
        // kUntypedState, or the number of letters typed so far.
        int state = 0;

        bool isUntyped() const { return state == kUntypedState; }
        bool isDone() const { return isUntyped() || state == static_cast<int>(letters.size()); }
    };
    struct Prepared {
        std::string text;
        std::int64_t letters = 0;
    };
    // What one change of the input field did.
    struct Change {
        enum class Outcome { Ignored, Wrong, Taken };
        Outcome outcome = Outcome::Ignored;
        // Taken: the field's text before the typed character goes in (the word's own first letters).
        std::string fieldText;
        // Taken, and every word of the sentence is now done.
        bool sentenceComplete = false;
    };

    static bool isUntyped(char32_t c);
    // Trimmed, every untyped character set apart by spaces, double spaces halved once.
    static Prepared prepare(const std::string& content);
    // The words of a prepared text with their first states; empty words are dropped.
    static std::vector<Word> wordsOf(const std::string& prepared);
    // The shown score: the whole part of (right - wrong / 10) * 100 / total, at least 5 (also without letters).
    static std::int64_t score(std::int64_t right, std::int64_t wrong, std::int64_t total);
    // The counter text of the score label: "?" or the score, the play count and the plays per sentence; the
    // second line has 10 spaces after "字母数：" on system versions 9 and later, else 8.
    static std::string scoreText(const std::string& score, std::int64_t plays, std::int64_t perSentence,
                                 int systemMajorVersion);

    // Prepares every sentence of a lesson (in order) and makes the first sentence's words.
    void load(const std::vector<std::string>& contents, bool tablet);
    std::size_t sentenceCount() const { return sentences_.size(); }
    const std::vector<std::string>& sentences() const { return sentences_; }
    // Makes the words of sentence `index` (their states start again); no current word.
    void beginSentence(std::size_t index);
    const std::vector<Word>& words() const { return words_; }
    std::int64_t doneWords() const;
    bool isSentenceComplete() const { return !words_.empty() && doneWords() == static_cast<std::int64_t>(words_.size()); }
    std::int64_t currentWord() const { return currentWord_; }

    // Matches one change of the input field: `range` (UTF-16 units) replaced by `replacement`.
    Change change(ui::TextRange range, const std::string& replacement);
    const ui::AttributedText& display() const { return display_; }
    // The sentence as it starts playing: untyped words in black, letters not yet typed invisible.
    const ui::AttributedText& drawHidden();
    // The sentence at its end: typed letters green, the others red.
    const ui::AttributedText& drawRevealed();

    std::int64_t rightLetters() const { return right_; }
    std::int64_t wrongLetters() const { return wrong_; }
    std::int64_t totalLetters() const { return total_; }
    void resetLetterCounts() { right_ = wrong_ = 0; }

    // The drawing's colours.
    static ui::Color completedColor() { return ui::Color::rgb(44, 193, 119); }
    static ui::Color justCompletedColor() { return ui::Color::rgb(0, 255, 0); }
    static ui::Color typedColor() { return ui::Color::rgb(255, 187, 0); }
    static ui::Color hiddenColor() { return ui::Color::whiteColor(); }
    static ui::Color missedColor() { return ui::Color::rgb(255, 0, 0); }
    static ui::Color untypedColor() { return ui::Color::black(); }
    static ui::Color rightCounterColor() { return ui::Color::rgb(23, 169, 2); }

private:
    // Appends `letters` with `colors` per letter (or one colour for all), followed by a space.
    void append(ui::AttributedText& text, const std::u32string& letters, const std::vector<ui::Color>& colors) const;
    void appendByState(ui::AttributedText& text, const Word& word) const;
    std::optional<std::size_t> takerOf(char32_t typed);

    std::vector<std::string> sentences_;
    std::vector<Word> words_;
    std::int64_t currentWord_ = -1;
    std::int64_t right_ = 0, wrong_ = 0, total_ = 0;
    double fontSize_ = 20;
    ui::AttributedText display_;
};

}  // namespace listening
