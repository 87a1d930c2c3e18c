/*
 * Finds the words of a text and gives each the indices of the phoneme events that speak it. Word
 * events are matched to words by character position, with pauses left out. The synthesiser may
 * join neighbouring words under one event, which leaves the later ones empty; the first word's
 * phonemes are then shared out over that run. Words that come before any spoken one stay empty.
 */
#include "speechfixture/WordPhonemes.h"

#include <cctype>
#include <numeric>

namespace speechfixture {
namespace {

using Word = WordPhonemes::Word;

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '\''; }
// UTF-8 bytes of the form 10xxxxxx continue a character and must not advance the character index.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isPause(const EspeakSession::PhonemeEvent& p) { return p.name.empty() || p.name.front() == '_'; }

// The word a word event starting at `character` speaks: the one holding it, or the next one.
Word* wordAt(std::vector<Word>& words, int character) {
    // Words are in text order, so the first one ending after the position is the match; an event
    // behind the last word gives null.
    for (Word& w : words)
        if (character < w.endCharacter) return &w;
    return nullptr;
}

// How many of `total` phonemes each word of a joined run gets.
std::vector<int> shares(const std::vector<Word*>& run, int total, const std::string& voice) {
    std::vector<int> alone;
    for (const Word* w : run) alone.push_back(EspeakSession::phonemeCount(w->text, voice));
    // The counts of the words said alone are used only if they add up exactly, since joined speech
    // can drop or merge phonemes. Otherwise letters decide.
    if (std::accumulate(alone.begin(), alone.end(), 0) == total) return alone;
    int letters = 0;
    for (const Word* w : run) letters += static_cast<int>(w->text.size());
    std::vector<int> out;
    int givenLetters = 0, given = 0;
    for (const Word* w : run) {
        givenLetters += static_cast<int>(w->text.size());
        // Rounding the running total rather than each share makes the parts add up exactly: 7
        // phonemes over words of 2, 1 and 3 letters reach 2, 3 and 7, giving 2, 1 and 4.
        const int upTo = static_cast<int>(static_cast<long long>(total) * givenLetters / letters);
        out.push_back(upTo - given);
        given = upTo;
    }
    return out;
}

// Shares the phonemes of run.front() among the words of the run.
void shareJoined(const std::vector<Word*>& run, const std::string& voice) {
    // A copy, because the first pass of the loop overwrites the list it came from.
    const std::vector<int> pooled = run.front()->phonemes;
    const std::vector<int> counts = shares(run, static_cast<int>(pooled.size()), voice);
    auto next = pooled.begin();
    for (size_t i = 0; i < run.size(); ++i) {
        run[i]->phonemes.assign(next, next + counts[i]);
        next += counts[i];
    }
}

}  // namespace

std::vector<Word> WordPhonemes::words(const std::string& text) {
    std::vector<Word> words;
    int character = -1;
    bool inWord = false;
    for (char c : text) {
        if (!isContinuationByte(c)) ++character;
        const bool wordByte = isWordByte(c);
        // The end is exclusive and counts characters, not bytes: in "é cat" the word runs from 2
        // to 5.
        if (wordByte && !inWord) words.push_back({character, character, {}, {}});
        if (wordByte) {
            words.back().endCharacter = character + 1;
            words.back().text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        inWord = wordByte;
    }
    return words;
}

void WordPhonemes::assign(std::vector<Word>& words, const EspeakSession::Synthesis& s, const std::string& voice) {
    for (size_t e = 0; e < s.words.size(); ++e) {
        Word* word = wordAt(words, s.words[e].character);
        if (!word) continue;
        const size_t end = e + 1 < s.words.size() ? static_cast<size_t>(s.words[e + 1].eventIndex) : s.phonemes.size();
        // Appends, so a word spoken through several events collects the phonemes of them all.
        for (auto p = static_cast<size_t>(s.words[e].eventIndex); p < end; ++p)
            if (!isPause(s.phonemes[p])) word->phonemes.push_back(static_cast<int>(p));
    }
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].phonemes.empty()) continue;
        // The inner loop moves the outer index along, so words joined to this run are not visited
        // again.
        std::vector<Word*> run{&words[i]};
        while (i + 1 < words.size() && words[i + 1].phonemes.empty()) run.push_back(&words[++i]);
        if (run.size() > 1) shareJoined(run, voice);
    }
}

}  // namespace speechfixture
