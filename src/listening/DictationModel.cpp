/*
 * Turns sentences into words with a typing state, matches typed characters against them and
 * redraws the sentence as coloured text. load prepares all the sentences and beginSentence splits
 * one into words; change then advances one word's state by a letter at a time. The same states
 * decide the colours, whether the sentence is complete and which word takes the next letter. The
 * right and wrong counters run on across sentences until resetLetterCounts clears them.
 */
#include "listening/DictationModel.h"

#include "platform/ui/Font.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Utf8.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace listening {

namespace {

constexpr const char* kFontFamily = "Arial";

// Folds ASCII and the Latin-1 capitals, whose small forms lie 32 higher: U+00C9 becomes U+00E9.
// U+00D7 is excluded because it is the multiplication sign, not a letter.
char32_t lower(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    return c;
}

std::u32string trimmed(const std::u32string& text)
{
    const auto blank = [](char32_t c) { return c == U' ' || c == U'\t'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

// Zero is excluded because strchr would match the terminator. Values from 0x80 up are excluded
// before the cast, which could otherwise cut U+0130 down to 0x30, the digit 0.
bool DictationModel::isUntyped(char32_t c)
{
    return c != 0 && c < 0x80 && std::strchr(kUntyped, static_cast<char>(c)) != nullptr;
}

// Works in two passes. "Hi, Tom." first becomes "Hi ,  Tom .", then the double space is halved to
// give "Hi , Tom ." with 5 letters counted.
DictationModel::Prepared DictationModel::prepare(const std::string& content)
{
    const std::u32string text = trimmed(ui::utf8::decode(content));
    Prepared prepared;
    std::u32string spaced;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!isUntyped(c)) {
            spaced += c;
            if (c != U' ') ++prepared.letters;
            continue;
        }
        spaced += U' ';
        spaced += c;
        if (i + 1 < text.size()) spaced += U' ';
    }
    std::u32string halved;
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        halved += spaced[i];
        // One pass only: a run of three spaces still leaves two, and wordsOf drops the empty word
        // between them.
        if (spaced[i] == U' ' && i + 1 < spaced.size() && spaced[i + 1] == U' ') ++i;
    }
    prepared.text = ui::utf8::encode(halved);
    return prepared;
}

std::vector<DictationModel::Word> DictationModel::wordsOf(const std::string& prepared)
{
    std::vector<Word> words;
    const std::u32string text = ui::utf8::decode(prepared);
    std::size_t start = 0;
    // start may equal the size, which gives one last empty piece that is dropped; the next start
    // lies past the end and stops the loop.
    while (start <= text.size()) {
        std::size_t end = text.find(U' ', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string letters = text.substr(start, end - start);
        if (!letters.empty()) {
            // Only a single character can be an untyped word. prepare sets each one apart, so "12"
            // arrives here as the two words "1" and "2".
            const bool untyped = letters.size() == 1 && isUntyped(letters[0]);
            words.push_back({std::move(letters), untyped ? kUntypedState : 0});
        }
        start = end + 1;
    }
    return words;
}

// With 18 right, 5 wrong and 20 in total, (18 - 0.5) * 100 / 20 is 87.5, shown as 87. The lower
// bound also catches negative results from many wrong letters.
std::int64_t DictationModel::score(std::int64_t right, std::int64_t wrong, std::int64_t total)
{
    if (total <= 0) return 5;
    const double s = std::trunc((static_cast<double>(right) - 0.1 * static_cast<double>(wrong)) * 100.0 /
                                static_cast<double>(total));
    return s < 5 ? 5 : static_cast<std::int64_t>(s);
}

std::string DictationModel::scoreText(const std::string& score, std::int64_t plays, std::int64_t perSentence,
                                      int systemMajorVersion)
{
    const std::string gap(systemMajorVersion >= 9 ? 10 : 8, ' ');
    return "总分数：" + score + "      播放次数：" + std::to_string(plays) + "/" + std::to_string(perSentence) +
           "\n字母数：" + gap + "正确：       错误：";
}

void DictationModel::load(const std::vector<std::string>& contents, bool tablet)
{
    fontSize_ = tablet ? 28 : 20;
    sentences_.clear();
    total_ = 0;
    for (const std::string& content : contents) {
        Prepared prepared = prepare(content);
        total_ += prepared.letters;
        sentences_.push_back(std::move(prepared.text));
    }
    if (!sentences_.empty()) beginSentence(0);
}

void DictationModel::beginSentence(std::size_t index)
{
    // An index past the end leaves no words, and a sentence without words does not count as
    // complete.
    words_ = index < sentences_.size() ? wordsOf(sentences_[index]) : std::vector<Word>{};
    currentWord_ = -1;
}

std::int64_t DictationModel::doneWords() const
{
    std::int64_t done = 0;
    for (const Word& word : words_) done += word.isDone() ? 1 : 0;
    return done;
}

// Finds the word whose next letter matches, ignoring case. The word being typed wins over earlier
// matches; otherwise the first match in the sentence takes the letter. In "the tall man" with no
// current word, "t" goes to "the".
std::optional<std::size_t> DictationModel::takerOf(char32_t typed)
{
    std::optional<std::size_t> first;
    bool currentIsCandidate = false;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const Word& word = words_[i];
        // The length check must come before the indexing: a finished word's state equals its size,
        // and an untyped word's state is -1.
        const bool candidate = !word.isUntyped() && word.state < static_cast<int>(word.letters.size()) &&
                               lower(word.letters[static_cast<std::size_t>(word.state)]) == lower(typed);
        if (!candidate) continue;
        if (!first) first = i;
        if (static_cast<std::int64_t>(i) == currentWord_) currentIsCandidate = true;
    }
    if (currentIsCandidate) return static_cast<std::size_t>(currentWord_);
    return first;
}

DictationModel::Change DictationModel::change(ui::TextRange range, const std::string& replacement)
{
    Change result;
    // Deleting one character, return and space count neither as right nor as wrong.
    if ((range.length == 1 && replacement.empty()) || replacement == "\n" || replacement == " ") return result;
    const std::u32string typed = ui::utf8::decode(replacement);
    // Exactly one code point can match, so a pasted piece of several characters counts as a single
    // wrong entry.
    const std::optional<std::size_t> taker = typed.size() == 1 ? takerOf(typed[0]) : std::nullopt;
    if (!taker) {
        ++wrong_;
        result.outcome = Change::Outcome::Wrong;
        return result;
    }
    Word& word = words_[*taker];
    result.outcome = Change::Outcome::Taken;
    // Taken before the state advances: for "cat" with one letter typed, an accepted "a" yields
    // "c", and the field then adds the new letter itself.
    result.fieldText = ui::utf8::encode(word.letters.substr(0, static_cast<std::size_t>(word.state)));
    ++word.state;
    ++right_;
    // A finished word gives up its claim, so the next letter is again matched from the start of
    // the sentence.
    currentWord_ = word.isDone() ? -1 : static_cast<std::int64_t>(*taker);
    result.sentenceComplete = isSentenceComplete();

    display_ = ui::AttributedText();
    for (std::size_t i = 0; i < words_.size(); ++i) {
        // The word finished by this letter gets the brighter green until the next redraw; if it
        // also completes the sentence, it takes the ordinary completed colour.
        if (i != *taker || !word.isDone()) {
            appendByState(display_, words_[i]);
            continue;
        }
        append(display_, word.letters, {result.sentenceComplete ? completedColor() : justCompletedColor()});
    }
    return result;
}

const ui::AttributedText& DictationModel::drawHidden()
{
    display_ = ui::AttributedText();
    for (const Word& word : words_) appendByState(display_, word);
    return display_;
}

const ui::AttributedText& DictationModel::drawRevealed()
{
    display_ = ui::AttributedText();
    for (const Word& word : words_) {
        if (word.isUntyped()) {
            append(display_, word.letters, {untypedColor()});
            continue;
        }
        std::vector<ui::Color> colors(word.letters.size(), missedColor());
        for (int i = 0; i < word.state; ++i) colors[static_cast<std::size_t>(i)] = completedColor();
        append(display_, word.letters, colors);
    }
    return display_;
}

void DictationModel::appendByState(ui::AttributedText& text, const Word& word) const
{
    // The untyped test comes first because isDone is true for untyped words as well.
    if (word.isUntyped()) return append(text, word.letters, {untypedColor()});
    if (word.isDone()) return append(text, word.letters, {completedColor()});
    std::vector<ui::Color> colors(word.letters.size(), hiddenColor());
    for (int i = 0; i < word.state; ++i) colors[static_cast<std::size_t>(i)] = typedColor();
    append(text, word.letters, colors);
}

void DictationModel::append(ui::AttributedText& text, const std::u32string& letters,
                            const std::vector<ui::Color>& colors) const
{
    // Positions in the attributed text are UTF-16 units, while `letters` holds code points. A
    // character beyond U+FFFF therefore advances `at` by 2, which is why each letter's width is
    // measured.
    std::size_t at = ui::utf16::length(text.text());
    text.replaceCharacters({at, 0}, ui::utf8::encode(letters) + " ");
    text.setFont(at, ui::utf16::length(text.text()) - at, ui::Font::named(kFontFamily, fontSize_));
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::size_t width = ui::utf16::length(ui::utf8::encode(letters.substr(i, 1)));
        text.setColor(at, width, colors.size() == 1 ? colors[0] : colors[i]);
        at += width;
    }
    // By now `at` has moved past the letters to the space, which takes the last letter's colour;
    // `colors` must therefore not be empty.
    text.setColor(at, 1, colors.back());  // the space after the word
}

}  // namespace listening
