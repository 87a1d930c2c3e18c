/*
 * Replaces the speech engines with canned answers in tests. A test sets the public answer fields,
 * runs the code under test, then reads back the call logs; each override first logs its arguments
 * as one list of strings and then builds its reply from the fields. An answer is not used up by a
 * call, so it holds until the test sets another.
 */
#pragma once

#include "speech/SpeechEngines.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Speech engines that answer from a script and remember how they were called.
class ScriptedSpeechEngines : public speech::SpeechEngines {
public:
    struct Syllable {
        const char* text;
        int score;
    };
    using Word = std::vector<Syllable>;

    // An engine record with the status, the sentence score and the words' syllables.
    static assess::AResult record(int returnCode, int sentenceScore, const std::vector<Word>& words)
    {
        // Value-initialised because the text copy below relies on it: strncpy is given one byte
        // less than the buffer, so an overlong text is cut there and the untouched last byte still
        // ends the string.
        assess::AResult result{};
        result.returnCode = static_cast<std::int16_t>(returnCode);
        result.sentenceScore = static_cast<std::int16_t>(sentenceScore);
        result.wordNum = static_cast<std::int16_t>(words.size());
        for (std::size_t w = 0; w < words.size(); ++w) {
            auto& word = result.words[w];
            word.phoneCount = static_cast<std::int16_t>(words[w].size());
            for (std::size_t s = 0; s < words[w].size(); ++s) {
                std::strncpy(word.phoneTexts[s], words[w][s].text, sizeof(word.phoneTexts[s]) - 1);
                word.phoneScores[s] = static_cast<std::int16_t>(words[w][s].score);
            }
        }
        return result;
    }

    assess::AResult assess(const std::string& referencePath, const std::string& learnerPath, const std::string& model,
                           const std::string& promptFolder) override
    {
        assessCalls.push_back({referencePath, learnerPath, model, promptFolder});
        return assessment;
    }
    speech::GrammarStatus compileGrammar(const std::string& dataFolder, const std::string& grammar,
                                         const std::string& outFolder, const std::string& language) override
    {
        compileCalls.push_back({dataFolder, grammar, outFolder, language});
        // The scripted number passes through the real mapping, so a test scripts the compiler's
        // code and the caller sees the status made from it.
        return speech::grammarStatusFromCode(compileStatus);
    }
    speech::Recognition recognise(const std::string& grammarFolder, std::int32_t memorySize,
                                  const std::string& audioPath, const std::string& jacPath,
                                  const std::string& treePath) override
    {
        // The memory size is logged as decimal text at index 1, so that it fits in a list of
        // strings.
        recogniseCalls.push_back({grammarFolder, std::to_string(memorySize), audioPath, jacPath, treePath});
        return speech::Recognition::fromEngine(recogniseCode, recognised, 0);
    }

    // By default one word of two syllables: wordNum is 1, its phoneCount is 2, and both syllables
    // and the sentence score 90.
    assess::AResult assessment = record(0, 90, {{{"he", 90}, {"llo", 90}}});
    int compileStatus = 0;  // the compiler's code
    // Optional, so that a test can also script a reply that carries no text.
    std::optional<std::string> recognised = std::string("Hello");
    std::int32_t recogniseCode = 0;  // the recogniser's return code

    // One entry per call, oldest first, with the arguments in the order of the method's
    // parameters.
    std::vector<std::vector<std::string>> assessCalls;
    std::vector<std::vector<std::string>> compileCalls;
    std::vector<std::vector<std::string>> recogniseCalls;
};
