// The letters of a dictation: sentences prepared into words, every change of the input field matched,
// the drawings' colours per letter, the counters' texts and the score.
#include "listening/DictationModel.h"

#include "platform/ui/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dictation_model_test {

using listening::DictationModel;
using Outcome = DictationModel::Change::Outcome;

// Turns each word's letters back into UTF-8, so that the tests can compare them with plain string
// literals.
std::vector<std::string> lettersOf(const std::vector<DictationModel::Word>& words)
{
    std::vector<std::string> out;
    for (const auto& word : words) out.push_back(ui::utf8::encode(word.letters));
    return out;
}

// The states read as follows in these tests: -1 for a mark or a digit, which is not to be typed,
// and otherwise the number of letters typed so far, so 0 is an untouched word and 4 is "hell" of
// "hello".
std::vector<int> statesOf(const std::vector<DictationModel::Word>& words)
{
    std::vector<int> out;
    for (const auto& word : words) out.push_back(word.state);
    return out;
}

TEST(DictationPreparation, SentencesAreSpacedIntoWordsWithTheirLetterCounts)
{
    struct Case {
        std::string content;
        std::string prepared;
        std::vector<std::string> words;
        std::vector<int> states;
        std::int64_t letters;
    };
    const std::vector<Case> cases = {
        {"Hello, world.", "Hello , world .", {"Hello", ",", "world", "."}, {0, -1, 0, -1}, 10},
        {"I'm 12.", "I ' m 1 2 .", {"I", "'", "m", "1", "2", "."}, {0, -1, 0, -1, -1, -1}, 2},
        {" \tGood morning, how are you?\t ", "Good morning , how are you ?",
         {"Good", "morning", ",", "how", "are", "you", "?"}, {0, 0, -1, 0, 0, 0, -1}, 20},
        // A leading mark, "12 34" and three spaces would give empty words: they are dropped.
        {"\"Hi\"", " \" Hi \"", {"\"", "Hi", "\""}, {-1, 0, -1}, 2},
        {"12 34", " 1 2  3 4", {"1", "2", "3", "4"}, {-1, -1, -1, -1}, 0},
        {"a   b", "a  b", {"a", "b"}, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const auto prepared = DictationModel::prepare(c.content);
        EXPECT_EQ(prepared.text, c.prepared);
        EXPECT_EQ(prepared.letters, c.letters);
        // The words are cut from the prepared text, not from the raw content, so the two steps
        // have to agree on the spacing.
        const auto words = DictationModel::wordsOf(prepared.text);
        EXPECT_EQ(lettersOf(words), c.words);
        EXPECT_EQ(statesOf(words), c.states);
    }
}

TEST(DictationPreparation, TheLessonCountsAllItsLettersAndStartsWithTheFirstSentence)
{
    DictationModel model;
    model.load({"Hello, world.", "I'm 12.", "Good morning, how are you?"}, false);
    // The sum over the three sentences, 10 + 2 + 20, although only the first one is loaded into
    // words().
    EXPECT_EQ(model.totalLetters(), 32);
    EXPECT_EQ(model.sentenceCount(), 3u);
    EXPECT_EQ(lettersOf(model.words()), (std::vector<std::string>{"Hello", ",", "world", "."}));
    model.drawHidden();
    // The comma and the full stop count as done as soon as the sentence is drawn, since nobody
    // types them.
    EXPECT_EQ(model.doneWords(), 2);
    // Drawing the hidden sentence again (a pause and a resume) counts nothing twice.
    model.drawHidden();
    EXPECT_EQ(model.doneWords(), 2);
    EXPECT_FALSE(model.isSentenceComplete());
}

// Types every character of `typed` one by one at the end of a field that holds what the model left in it.
struct Typist {
    // Held by reference, so the model has to outlive the typist.
    DictationModel& model;
    std::string field;

    DictationModel::Change type(const std::string& character)
    {
        // A range of length 0 at the end of the field is a plain insertion there.
        const auto change = model.change({ui::utf8::length(field), 0}, character);
        // A taken character first replaces the field with the model's text, which does not hold
        // that character yet, and is then appended. A wrong or ignored one is just appended, so it
        // stays until the next taken one: "xy" followed by a right "h" becomes "h".
        if (change.outcome == Outcome::Taken) field = change.fieldText;
        field += character;
        return change;
    }
    std::vector<Outcome> typeEach(const std::string& letters)
    {
        std::vector<Outcome> outcomes;
        // Goes byte by byte, so it suits ASCII letters only; type() itself takes a whole UTF-8
        // character.
        for (char c : letters) outcomes.push_back(type(std::string(1, c)).outcome);
        return outcomes;
    }
};

DictationModel modelOf(const std::string& sentence)
{
    DictationModel model;
    model.load({sentence}, false);
    // Drawing is part of the set-up: it counts the marks as done, which the expected doneWords()
    // of the tests relies on.
    model.drawHidden();
    return model;
}

TEST(DictationMatching, EachCharacterGoesToTheRightWordOrCountsWrong)
{
    struct Case {
        const char* name;
        std::string sentence;
        std::string before;       // typed first, all taken
        std::string typed;        // the character under test
        Outcome outcome;
        std::vector<int> states;  // afterwards
        std::int64_t current;
    };
    // In "hello love" the second l goes on with "hello", taking it from 3 to 4, even though "love"
    // starts with it. In "cat dog" the d moves the current word to index 1, and "cat" keeps its 1.
    // The one-letter "a" is complete at once, so no word is current and the index is -1.
    const std::vector<Case> cases = {
        {"no word starts with the letter", "hello all", "", "l", Outcome::Wrong, {0, 0}, -1},
        {"the current word keeps priority", "hello love", "hel", "l", Outcome::Taken, {4, 0}, 0},
        {"another word's letter releases the current one", "cat dog", "c", "d", Outcome::Taken, {1, 1}, 1},
        {"case does not matter", "a bed", "", "A", Outcome::Taken, {1, 0}, -1},
        {"the first candidate in order wins", "big bag", "", "b", Outcome::Taken, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DictationModel model = modelOf(c.sentence);
        Typist typist{model, ""};
        for (char letter : c.before) ASSERT_EQ(typist.type(std::string(1, letter)).outcome, Outcome::Taken);
        EXPECT_EQ(typist.type(c.typed).outcome, c.outcome);
        EXPECT_EQ(statesOf(model.words()), c.states);
        EXPECT_EQ(model.currentWord(), c.current);
        // The letters typed before were all asserted as taken, so they count as right, plus one if
        // the tested character was taken: "hel" and l give 3 + 1 = 4.
        EXPECT_EQ(model.rightLetters(), static_cast<std::int64_t>(c.before.size()) + (c.outcome == Outcome::Taken));
        EXPECT_EQ(model.wrongLetters(), c.outcome == Outcome::Wrong ? 1 : 0);
    }
}

TEST(DictationMatching, PastesAndLongDeletionsAreWrongWhileSingleDeletionsSpacesAndReturnsAreIgnored)
{
    struct Case {
        ui::TextRange range;
        std::string replacement;
        Outcome outcome;
    };
    // A range is its start and its length, so {2, 1} with an empty replacement deletes one
    // character and {0, 3} deletes three. The last case, which neither deletes nor inserts
    // anything, counts as wrong too.
    const std::vector<Case> cases = {
        {{0, 0}, "he", Outcome::Wrong},  {{0, 3}, "", Outcome::Wrong},   {{2, 1}, "", Outcome::Ignored},
        {{0, 0}, " ", Outcome::Ignored}, {{0, 0}, "\n", Outcome::Ignored}, {{0, 0}, "", Outcome::Wrong},
    };
    for (const Case& c : cases) {
        // A new model for each case keeps the counters at zero beforehand.
        DictationModel model = modelOf("hello");
        EXPECT_EQ(model.change(c.range, c.replacement).outcome, c.outcome) << c.replacement << "/" << c.range.length;
        EXPECT_EQ(model.wrongLetters(), c.outcome == Outcome::Wrong ? 1 : 0);
        EXPECT_EQ(model.rightLetters(), 0);
    }
}

TEST(DictationMatching, TheFieldIsRewrittenInTheWordsSpellingAndTheLastWordCompletesTheSentence)
{
    DictationModel model = modelOf("Hello, world.");
    Typist typist{model, "xy"};  // two wrong characters already in the field
    EXPECT_EQ(typist.type("h").fieldText, "");
    EXPECT_EQ(typist.field, "h");
    // The returned text has the letters before the new one in the word's own spelling, so the
    // typed "h" has become "H". The "E" itself is still as typed when the field gets it.
    EXPECT_EQ(typist.type("E").fieldText, "H");
    EXPECT_EQ(typist.field, "HE");
    typist.typeEach("llo");
    EXPECT_EQ(model.currentWord(), -1);
    // Two marks counted by the drawing, plus "Hello".
    EXPECT_EQ(model.doneWords(), 3);
    typist.typeEach("worl");
    const auto last = typist.type("d");
    EXPECT_TRUE(last.sentenceComplete);
    EXPECT_TRUE(model.isSentenceComplete());
    EXPECT_EQ(model.rightLetters(), 10);
}

TEST(DictationDrawing, EveryLetterHasTheColourOfItsState)
{
    using C = ui::Color;
    DictationModel model = modelOf("Hi, ox.");
    // The display puts a space after each word, the last one included, so the seven characters of
    // the sentence become ten.
    const std::string expectedText = "Hi , ox . ";
    auto colours = [&](const ui::AttributedText& text) {
        EXPECT_EQ(text.text(), expectedText);
        std::vector<C> out;
        // Walks bytes as if they were characters, which holds because the sentence is ASCII. A
        // place without a colour turns up as clear, which differs from what is expected there.
        for (std::size_t i = 0; i < text.text().size(); ++i) out.push_back(text.colorAt(i).value_or(C::clear()));
        return out;
    };
    const C white = DictationModel::hiddenColor(), black = DictationModel::untypedColor();
    const C orange = DictationModel::typedColor(), green = DictationModel::completedColor();
    const C fresh = DictationModel::justCompletedColor(), red = DictationModel::missedColor();
    // Index:  H      i      _      ,      _      o      x      _      .      _
    std::vector<C> hidden = {white, white, white, black, black, white, white, white, black, black};
    EXPECT_EQ(colours(model.display()), hidden);
    Typist typist{model, ""};
    // Only the typed letter changes colour: the x stays hidden, and so does the space after the
    // word.
    typist.type("o");
    EXPECT_EQ(colours(model.display()),
              (std::vector<C>{white, white, white, black, black, orange, white, white, black, black}));
    // Once the word is complete, its letters and the space after it change together.
    typist.type("x");
    EXPECT_EQ(colours(model.display()),
              (std::vector<C>{white, white, white, black, black, fresh, fresh, fresh, black, black}));
    // Revealing moves the just completed word on to the completed colour and shows the untyped one
    // as missed.
    EXPECT_EQ(colours(model.drawRevealed()),
              (std::vector<C>{red, red, red, black, black, green, green, green, black, black}));
    // Typing still works after the reveal. "Hi" is the last open word, and it goes straight to the
    // completed colour, not to the just completed one.
    typist.typeEach("hi");
    EXPECT_EQ(colours(model.display()),
              (std::vector<C>{green, green, green, black, black, green, green, green, black, black}));
    EXPECT_EQ(model.display().fontAt(0)->family, "Arial");
    EXPECT_EQ(model.display().fontAt(0)->size, 20);

    DictationModel tablet;
    // The second argument of load() picks the font size: 28 when true, 20 in the model above.
    tablet.load({"Hi"}, true);
    EXPECT_EQ(tablet.drawHidden().fontAt(0)->size, 28);
}

TEST(DictationScore, TheShownScoreHasAFloorOfFiveAndNoCeiling)
{
    struct Case {
        std::int64_t right, wrong, total, score;
    };
    // The cases with a total of 0 must give the floor of 5, whether or not any letters were right,
    // so an empty lesson needs no check by the caller. 60 right out of 50 gives 120, as nothing
    // caps the score.
    for (const Case& c : std::vector<Case>{{40, 5, 50, 79}, {2, 30, 50, 5}, {50, 0, 50, 100}, {0, 0, 0, 5},
                                           {3, 4, 0, 5}, {60, 0, 50, 120}}) {
        EXPECT_EQ(DictationModel::score(c.right, c.wrong, c.total), c.score) << c.right << "/" << c.wrong;
    }
}

TEST(DictationScore, TheCounterTextHasTheGapOfTheSystemVersion)
{
    // The score is passed as text, so "?" can stand in its place. The last argument sets the gap
    // after the letter count, which is two spaces wider for 9 than for 8; the other gaps are the
    // same.
    EXPECT_EQ(DictationModel::scoreText("?", 1, 3, 9),
              "总分数：?      播放次数：1/3\n字母数：          正确：       错误：");
    EXPECT_EQ(DictationModel::scoreText("79", 0, 2, 8),
              "总分数：79      播放次数：0/2\n字母数：        正确：       错误：");
}

}  // namespace dictation_model_test
