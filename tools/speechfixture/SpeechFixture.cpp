#include "speechfixture/SpeechFixture.h"

#include "engines/assessment/MetaWriter.h"
#include "engines/assessment/WaveFile.h"
#include "speechfixture/EspeakSession.h"
#include "speechfixture/PhoneLetters.h"
#include "speechfixture/Resampler.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace speechfixture {
namespace {

// A word of the text: its characters [first, end) and its upper-case letters.
struct Token {
    int first = 0;
    int end = 0;
    std::string text;
    std::vector<int> phonemes;  // indices into the synthesis' phoneme events
};

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '\''; }
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
bool isPause(const EspeakSession::PhonemeEvent& p) { return p.name.empty() || p.name.front() == '_'; }

// The words of UTF-8 `text`, positioned in characters as the synthesiser counts them.
std::vector<Token> tokenise(const std::string& text) {
    std::vector<Token> tokens;
    int character = -1;
    bool inWord = false;
    for (char c : text) {
        if (!isContinuationByte(c)) ++character;
        const bool wordByte = isWordByte(c);
        if (wordByte && !inWord) tokens.push_back({character, character, {}, {}});
        if (wordByte) {
            tokens.back().end = character + 1;
            tokens.back().text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        inWord = wordByte;
    }
    return tokens;
}

// The token a word event starting at `character` speaks: the one holding it, or the next one.
Token* tokenAt(std::vector<Token>& tokens, int character) {
    for (Token& t : tokens)
        if (character < t.end) return &t;
    return nullptr;
}

void assignPhonemes(std::vector<Token>& tokens, const EspeakSession::Synthesis& s) {
    for (size_t w = 0; w < s.words.size(); ++w) {
        Token* token = tokenAt(tokens, s.words[w].character);
        if (!token) continue;
        const size_t end = w + 1 < s.words.size() ? static_cast<size_t>(s.words[w + 1].eventIndex) : s.phonemes.size();
        for (auto p = static_cast<size_t>(s.words[w].eventIndex); p < end; ++p)
            if (!isPause(s.phonemes[p])) token->phonemes.push_back(static_cast<int>(p));
    }
}

class SampleMap {
public:
    SampleMap(const EspeakSession::Synthesis& s) : synthesis_(s) {}
    // Where phoneme event `p` starts (or the synthesis ends, for p past the last) in the output.
    int at(size_t p) const {
        const std::int64_t source = p < synthesis_.phonemes.size() ? synthesis_.phonemes[p].sample
                                                                    : static_cast<std::int64_t>(synthesis_.samples.size());
        return SpeechFixture::kPaddingSamples +
               static_cast<int>(std::llround(static_cast<double>(source) * SpeechFixture::kSampleRate / synthesis_.sampleRate));
    }

private:
    const EspeakSession::Synthesis& synthesis_;
};

SpeechFixture::Word wordOf(const Token& token, const EspeakSession::Synthesis& s, const SampleMap& samples) {
    if (token.phonemes.empty()) throw std::runtime_error("libespeak-ng left \"" + token.text + "\" unspoken");
    SpeechFixture::Word word{token.text, 0, 0, {}};
    const auto shares = PhoneLetters::split(static_cast<int>(token.phonemes.size()), static_cast<int>(token.text.size()),
                                            SpeechFixture::kMaxPhonesPerWord);
    for (const PhoneLetters::Phone& share : shares) {
        SpeechFixture::Phone phone;
        phone.letters = token.text.substr(static_cast<size_t>(share.firstLetter), static_cast<size_t>(share.letterCount));
        for (int i = 0; i < share.phonemeCount; ++i)
            phone.phonemes += (i ? " " : "") + s.phonemes[static_cast<size_t>(token.phonemes[static_cast<size_t>(share.firstPhoneme + i)])].name;
        const auto last = static_cast<size_t>(token.phonemes[static_cast<size_t>(share.firstPhoneme + share.phonemeCount - 1)]);
        phone.start = samples.at(static_cast<size_t>(token.phonemes[static_cast<size_t>(share.firstPhoneme)]));
        phone.end = samples.at(last + 1);
        word.phones.push_back(phone);
    }
    word.start = word.phones.front().start;
    word.end = word.phones.back().end;
    return word;
}

}  // namespace

SpeechFixture::Utterance SpeechFixture::speak(const std::string& text, const std::string& voice, int rate) {
    std::vector<Token> tokens = tokenise(text);
    if (tokens.empty()) throw std::invalid_argument("the text has no words");
    const EspeakSession::Synthesis synthesis = EspeakSession::speak(text, voice, rate);
    assignPhonemes(tokens, synthesis);
    Utterance out;
    const SampleMap samples(synthesis);
    for (const Token& token : tokens) out.words.push_back(wordOf(token, synthesis, samples));
    const std::vector<std::int16_t> narrow = Resampler::convert(synthesis.samples, synthesis.sampleRate, kSampleRate);
    out.audio.samples.assign(kPaddingSamples, 0);
    out.audio.samples.insert(out.audio.samples.end(), narrow.begin(), narrow.end());
    out.audio.samples.resize(out.audio.samples.size() + kPaddingSamples, 0);
    return out;
}

std::vector<std::uint8_t> SpeechFixture::meta(const Utterance& utterance) {
    std::vector<assess::MetaWriter::Word> words;
    for (const Word& w : utterance.words) {
        assess::MetaWriter::Word metaWord{w.text, {}};
        for (const Phone& p : w.phones) metaWord.phones.push_back({p.letters, p.start, p.end, 1.0});
        words.push_back(std::move(metaWord));
    }
    return assess::MetaWriter::write(words);
}

void SpeechFixture::save(const Utterance& utterance, const std::string& wavPath, const std::string& metaPath) {
    const std::vector<std::uint8_t> bytes = meta(utterance);
    if (!assess::WaveFile::SaveWaveFile(wavPath, utterance.audio)) throw std::runtime_error("cannot write " + wavPath);
    std::ofstream out(metaPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + metaPath);
}

}  // namespace speechfixture
