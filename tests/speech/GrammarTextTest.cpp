#include "engines/recogniser/compiler/CallFlex.h"
#include "speech/GrammarText.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace grammar_text_test {

TEST(GrammarTextTest, SentenceTextBecomesTheGrammarsWords)
{
    struct Case {
        const char* text;
        std::int64_t wordNum;
        const char* words;
    };
    const Case cases[] = {
        // A comma before a blank leaves two blanks (an empty word); the final mark is dropped.
        {"Hello, Tom!", 2, "Hello  Tom"},
        {"Hello, Tom!", 3, "Hello  Tom"},
        // Three capitals are spelled out when the engine counted more words than the text has.
        {"I like TV", 4, "I like T V"},
        {"I like ABC.", 5, "I like A B C"},
        {"I like ABC.", 3, "I like ABC"},
        // The empty word of a comma is spelled out as nothing.
        {"OK, go", 4, "O K  go"},
        // Digits are no word characters of the grammar language.
        {"I am 12.", 2, "I am   "},
        {"Room 101 is big", 4, "Room     is big"},
        // Characters of the grammar language are plain blanks: no rule, alternative or filler
        // can come from the sentence.
        {"Yes | no; start(_S) ---> _FILL.", 9, "Yes   no  Start  S        FILL"},
        {"Let's start, Start!", 3, "Let s Start  Start"},
        {"Tom's half-time", 3, "Tom s half time"},
        {"Café olé", 2, "Café olé"},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(speech::grammarWords(c.text, c.wordNum), c.words) << c.text << " / " << c.wordNum;
    EXPECT_EQ(speech::offScriptGrammar("Hello, Tom!", 2), "start(_S). _S --->  Hello  Tom | _FILL.");
}

TEST(GrammarTextTest, GrammarLanguageCharactersCompileAsPlainWords)
{
    TempDir out;
    const std::string data = std::string(PARLORA_RESOURCES_DIR) + "/Data";
    const std::string folder = out.path().string() + "/";
    for (const char* text : {"Yes | no.", "Look (at) [me].", "It is -> start.", "Tom. _S ---> FILL"}) {
        const std::string grammar = speech::offScriptGrammar(text, 2);
        EXPECT_EQ(CallFlex(data.c_str(), grammar.c_str(), folder.c_str(), "Lang"), 0) << grammar;
        // The compiled grammar has the sentence's words as one path and the filler as the other.
        EXPECT_EQ(alternativeWordCounts(grammar).size(), 2u) << grammar;
    }
}

TEST(GrammarTextTest, ChoicesBecomeFourAlternativesAndTheFiller)
{
    EXPECT_EQ(speech::choiceGrammar({"apple", "Mr. Smith", "ice-cream", "table."}),
              "start(_S). _S --->   apple | Mr  Smith | ice cream | table  | _FILL.");
    TempDir out;
    const std::string data = std::string(PARLORA_RESOURCES_DIR) + "/Data";
    const std::string folder = out.path().string() + "/";
    // Choices written in the grammar language stay four plain alternatives beside the filler.
    const std::vector<std::vector<std::string>> sets = {
        {"red | blue", "start(_S)", "green ---> _FILL.", "{yellow}+"},
        {"apple", "table", "river", "pencil"},
        {"good morning", "a.m.", "don't", "Tom's cat"},
    };
    for (const auto& choices : sets) {
        const std::string grammar = speech::choiceGrammar(choices);
        EXPECT_EQ(CallFlex(data.c_str(), grammar.c_str(), folder.c_str(), "Lang"), 0) << grammar;
        EXPECT_EQ(alternativeWordCounts(grammar).size(), 5u) << grammar;
    }
}

TEST(GrammarTextTest, AChoiceIsRecognisedAsItsWordsWithoutBlanks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"apple", "apple"}, {"ice cream", "icecream"}, {"ice-cream.", "icecream"}, {"Mr. Smith", "MrSmith"},
        {"a.m.", "am"}, {"start", "Start"}, {"", ""},
    };
    for (const auto& [choice, form] : cases) EXPECT_EQ(speech::recognisedForm(choice), form) << choice;
}

}  // namespace grammar_text_test
