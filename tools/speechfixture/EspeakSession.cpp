/*
 * Drives libespeak-ng inside child processes and carries the results back to the caller. For
 * speech, the library hands audio and events to a callback that fills a Synthesis in the child;
 * that is flattened to bytes, returned through ChildProcess and rebuilt in the parent. Counting
 * phonemes takes the same route with a decimal number as the reply. In each child the library must
 * be initialised before a voice is selected, and the voice before any text is processed.
 */
#include "speechfixture/EspeakSession.h"

#include "speechfixture/ChildProcess.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace speechfixture {
namespace {

constexpr int kMinRate = espeakRATE_MINIMUM;
constexpr int kMaxRate = espeakRATE_MAXIMUM;

// Called by the library during synthesis, possibly many times, so it appends to what earlier calls
// gathered. The target comes from the user data given to espeak_Synth; returning 0 lets synthesis
// go on.
int collect(short* samples, int count, espeak_EVENT* events) {
    auto* out = static_cast<EspeakSession::Synthesis*>(events->user_data);
    if (!out) return 0;
    if (samples && count > 0) out->samples.insert(out->samples.end(), samples, samples + count);
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // The library counts text positions from 1, the stored index from 0. The current number of
        // phonemes is the index the next phoneme event will get, which ties the word to its first
        // phoneme.
        if (e->type == espeakEVENT_WORD)
            out->words.push_back({e->text_position - 1, static_cast<int>(out->phonemes.size())});
        else if (e->type == espeakEVENT_PHONEME)
            out->phonemes.push_back({std::string(e->id.string, strnlen(e->id.string, sizeof e->id.string)), e->sample});
    }
    return 0;
}

// Initialises the library for synchronous synthesis with phoneme events; its sample rate. Called
// once in each child process, the only place the library runs.
int initialise() {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                       espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) throw std::runtime_error("libespeak-ng cannot be initialised");
    espeak_SetSynthCallback(collect);
    return rate;
}

// A voice by its name ("en-us+f3", "gmw/en") or else by its language ("en-gb").
void selectVoice(const std::string& voice) {
    if (espeak_SetVoiceByName(voice.c_str()) == EE_OK) return;
    espeak_VOICE byLanguage{};
    byLanguage.languages = voice.c_str();
    if (espeak_SetVoiceByProperties(&byLanguage) != EE_OK) throw std::invalid_argument("unknown voice \"" + voice + "\"");
}

// A synthesis as bytes, to come back from the child process that made it.
template <class T>
void put(std::string& out, const T& value) {
    // Raw memory is enough because writer and reader are the same program image, with equal sizes
    // and byte order. Only for trivially copyable types: strings and vectors go as a length
    // followed by their contents.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string encode(const EspeakSession::Synthesis& s) {
    std::string out;
    put(out, s.sampleRate);
    put(out, s.samples.size());
    out.append(reinterpret_cast<const char*>(s.samples.data()), s.samples.size() * sizeof(std::int16_t));
    put(out, s.words.size());
    for (const auto& w : s.words) put(out, w);
    put(out, s.phonemes.size());
    for (const auto& p : s.phonemes) {
        put(out, p.name.size());
        out += p.name;
        put(out, p.sample);
    }
    return out;
}

// Reads the bytes in the order they were put. It keeps a reference, so the string must outlive it.
class Decoder {
public:
    explicit Decoder(const std::string& bytes) : bytes_(bytes) {}
    template <class T>
    T get() {
        T value;
        std::memcpy(&value, take(sizeof value), sizeof value);
        return value;
    }
    const char* take(size_t n) {
        // The position never passes the end, so the subtraction cannot wrap around, whereas adding
        // a huge length to the position could.
        if (n > bytes_.size() - at_) throw std::runtime_error("a synthesis came back cut short");
        const char* p = bytes_.data() + at_;
        at_ += n;
        return p;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// Mirrors encode field by field; a change to the order or type of a field must be made in both.
EspeakSession::Synthesis decode(const std::string& bytes) {
    Decoder in(bytes);
    EspeakSession::Synthesis s;
    s.sampleRate = in.get<int>();
    s.samples.resize(in.get<size_t>());
    const size_t sampleBytes = s.samples.size() * sizeof(std::int16_t);
    std::memcpy(s.samples.data(), in.take(sampleBytes), sampleBytes);
    s.words.resize(in.get<size_t>());
    for (auto& w : s.words) w = in.get<EspeakSession::WordEvent>();
    s.phonemes.resize(in.get<size_t>());
    for (auto& p : s.phonemes) {
        const auto length = in.get<size_t>();
        p.name.assign(in.take(length), length);
        p.sample = in.get<std::int64_t>();
    }
    return s;
}

}  // namespace

EspeakSession::Synthesis EspeakSession::speak(const std::string& text, const std::string& voice, int rate) {
    if (rate < kMinRate || rate > kMaxRate)
        throw std::invalid_argument("the speaking rate must lie between 80 and 450 words per minute");
    // The synthesis is filled in the child's own memory, which the parent cannot see, hence the
    // encoding. Exceptions thrown in here reach the caller through ChildProcess.
    return decode(ChildProcess::run([&] {
        Synthesis out;
        out.sampleRate = initialise();
        selectVoice(voice);
        espeak_SetParameter(espeakRATE, rate, 0);
        // The size includes the terminating zero. The address of the result is what collect
        // receives as user data, so it must stay alive until espeak_Synchronize has returned.
        const espeak_ERROR spoken = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8, nullptr, &out);
        if (spoken != EE_OK || espeak_Synchronize() != EE_OK)
            throw std::runtime_error("libespeak-ng cannot speak the text");
        return encode(out);
    }));
}

int EspeakSession::phonemeCount(const std::string& word, const std::string& voice) {
    const std::string count = ChildProcess::run([&] {
        initialise();
        selectVoice(voice);
        // Phoneme names separated by '|' (stress marks stay attached to their phoneme).
        constexpr int kSeparatedNames = '|' << 8;
        const void* text = word.c_str();
        int n = 0;
        // Each call translates one clause and moves the pointer on, setting it to null at the end
        // of the text. Separators stand between names, so a clause with two bars counts as three
        // phonemes, and an empty one adds nothing.
        while (text) {
            const char* phonemes = espeak_TextToPhonemes(&text, espeakCHARS_UTF8, kSeparatedNames);
            if (phonemes && *phonemes) n += 1 + static_cast<int>(std::count(phonemes, phonemes + std::strlen(phonemes), '|'));
        }
        return std::to_string(n);
    });
    return std::stoi(count);
}

}  // namespace speechfixture
