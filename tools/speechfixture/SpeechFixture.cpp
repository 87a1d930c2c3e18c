/*
 * Turns a text into a recording with word and phone timings, and writes both to disk. The text is
 * split into words, spoken once as a whole, and the phoneme events are assigned to the words; each
 * word's letters are then shared among its phonemes to form phones. Audio and timings are
 * converted separately from the synthesiser's rate to 8000 Hz, so both must apply the same rate
 * and leading silence to stay aligned.
 */
#include "speechfixture/SpeechFixture.h"

#include "engines/assessment/files/MetaWriter.h"
#include "engines/assessment/files/WaveFile.h"
#include "speechfixture/EspeakSession.h"
#include "speechfixture/PhoneLetters.h"
#include "speechfixture/Resampler.h"
#include "speechfixture/WordPhonemes.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace speechfixture {
namespace {

// Phoneme events of one synthesis placed in the padded 8000 Hz output.
class PhonemeTimes {
public:
    // Keeps only a reference, so the synthesis must outlive this object.
    explicit PhonemeTimes(const EspeakSession::Synthesis& s) : synthesis_(s) {}

    // Where phoneme event `p` starts, or for p past the last one where the synthesis ends.
    int start(size_t p) const {
        // At a source rate of 22050 Hz, an event at sample 22050 lies one second in: 8000 output
        // samples plus 2400 of padding give 10400.
        const auto& events = synthesis_.phonemes;
        const std::int64_t source = p < events.size() ? events[p].sample : static_cast<std::int64_t>(synthesis_.samples.size());
        return SpeechFixture::kPaddingSamples +
               static_cast<int>(std::llround(static_cast<double>(source) * SpeechFixture::kSampleRate / synthesis_.sampleRate));
    }
    const std::string& name(size_t p) const { return synthesis_.phonemes[p].name; }

private:
    const EspeakSession::Synthesis& synthesis_;
};

// The share's phoneme numbers count within the word; word.phonemes maps them to events of the
// whole synthesis.
SpeechFixture::Phone phoneOf(const WordPhonemes::Word& word, const PhoneLetters::Phone& share, const PhonemeTimes& times) {
    SpeechFixture::Phone phone;
    phone.letters = word.text.substr(static_cast<size_t>(share.firstLetter), static_cast<size_t>(share.letterCount));
    for (int i = 0; i < share.phonemeCount; ++i) {
        const auto p = static_cast<size_t>(word.phonemes[static_cast<size_t>(share.firstPhoneme + i)]);
        phone.phonemes += (i ? " " : "") + times.name(p);
        if (i == 0) phone.start = times.start(p);
        // A phoneme ends where the next event starts, even if that event is a pause, so silence
        // after a word's last phoneme stays outside the word. The last pass of the loop leaves the
        // end of the whole phone.
        phone.end = times.start(p + 1);
    }
    return phone;
}

SpeechFixture::Word wordOf(const WordPhonemes::Word& word, const PhonemeTimes& times) {
    // Checked first because PhoneLetters::split rejects a count of zero and front() below needs at
    // least one phone.
    if (word.phonemes.empty()) throw std::runtime_error("libespeak-ng left \"" + word.text + "\" unspoken");
    SpeechFixture::Word out{word.text, 0, 0, {}};
    const auto shares = PhoneLetters::split(static_cast<int>(word.phonemes.size()), static_cast<int>(word.text.size()),
                                            SpeechFixture::kMaxPhonesPerWord);
    for (const PhoneLetters::Phone& share : shares) out.phones.push_back(phoneOf(word, share, times));
    out.start = out.phones.front().start;
    out.end = out.phones.back().end;
    return out;
}

// The silence in front must equal the offset PhonemeTimes adds, or every span would point at the
// wrong audio.
assess::SamplePool padded(const std::vector<std::int16_t>& samples) {
    assess::SamplePool pool;
    pool.samples.assign(SpeechFixture::kPaddingSamples, 0);
    pool.samples.insert(pool.samples.end(), samples.begin(), samples.end());
    pool.samples.resize(pool.samples.size() + SpeechFixture::kPaddingSamples, 0);
    return pool;
}

}  // namespace

SpeechFixture::Utterance SpeechFixture::speak(const std::string& text, const std::string& voice, int rate) {
    // Finding the words first rejects a text without any before a child process is started.
    std::vector<WordPhonemes::Word> words = WordPhonemes::words(text);
    if (words.empty()) throw std::invalid_argument("the text has no words");
    const EspeakSession::Synthesis synthesis = EspeakSession::speak(text, voice, rate);
    // Fills in the phoneme indices that wordOf relies on; until then every word's list is empty.
    WordPhonemes::assign(words, synthesis, voice);
    Utterance out;
    const PhonemeTimes times(synthesis);
    for (const WordPhonemes::Word& word : words) out.words.push_back(wordOf(word, times));
    out.audio = padded(Resampler::convert(synthesis.samples, synthesis.sampleRate, kSampleRate));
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
    // Built before either file is opened, so an exception here leaves existing files untouched.
    const std::vector<std::uint8_t> bytes = meta(utterance);
    if (!assess::WaveFile::SaveWaveFile(wavPath, utterance.audio)) throw std::runtime_error("cannot write " + wavPath);
    std::ofstream out(metaPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream buffers its output, so a write error may show only on flushing; a failed open is
    // caught here as well. The recording is already written by then and stays.
    if (!out.flush()) throw std::runtime_error("cannot write " + metaPath);
}

}  // namespace speechfixture
