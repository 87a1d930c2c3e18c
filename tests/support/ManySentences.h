#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Grammars of many sentences for the recogniser's limits: the sentences are all different and made of words the
// application's language knows, and the first of them can be spoken into a recording.
namespace testsupport {

// `count` sentences of twelve words ("tom likes the red apple in the garden with me every day") or, when not
// `twelveWords`, of three ("tom likes apple"); they differ up to 1680 long or 240 short ones.
inline std::vector<std::string> manySentences(int count, bool twelveWords)
{
    static const char* const names[] = {"tom", "lucy", "mary", "peter", "jack", "kate", "john", "lily", "sam", "anna"};
    static const char* const verbs[] = {"likes", "sees", "finds", "wants", "takes", "buys", "draws", "reads"};
    static const char* const colours[] = {"red", "big", "small", "green", "old", "new", "blue", "long"};
    static const char* const things[] = {"apple", "book", "ball", "pencil", "kite", "box", "cake", "hat"};
    static const char* const places[] = {"garden", "park", "room", "school", "house", "street", "shop", "kitchen"};
    static const char* const times[] = {"day", "morning", "evening", "week", "night", "summer"};
    std::vector<std::string> sentences;
    for (int i = 0; i < count; ++i) {
        const std::string who = std::string(names[i % 10]) + " " + verbs[(i / 10) % 8] + " ";
        if (!twelveWords) {
            sentences.push_back(who + things[(i / 3) % 8]);
            continue;
        }
        sentences.push_back(who + "the " + colours[(i / 3) % 8] + " " + things[(i / 7) % 8] + " in the " +
                            places[(i / 2) % 8] + " with me every " + times[(i / 5) % 6]);
    }
    return sentences;
}

// "start(_S). _S --->  A | B | … | _FILL.": one alternative a sentence.
inline std::string alternativesGrammar(const std::vector<std::string>& sentences)
{
    std::string grammar = "start(_S). _S ---> ";
    for (const auto& sentence : sentences) grammar += " " + sentence + " |";
    return grammar + " _FILL.";
}

// espeak-ng's reading of `text` at 8000 Hz, 16-bit mono, with 0.4 s of silence before and after; false when the
// tools fail.
inline bool speakInto(const std::string& text, const std::filesystem::path& wav)
{
    const std::string raw = wav.string() + ".espeak.wav";
    const std::string commands = "espeak-ng -v en-us -w '" + raw + "' '" + text + "' 2>/dev/null && sox -R '" + raw +
                                 "' -r 8000 -c 1 -b 16 -e signed-integer '" + wav.string() +
                                 "' pad 0.4 0.4 2>/dev/null";
    return std::system(commands.c_str()) == 0;
}

} // namespace testsupport
