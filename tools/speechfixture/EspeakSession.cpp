#include "speechfixture/EspeakSession.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace speechfixture {
namespace {

constexpr int kMinRate = espeakRATE_MINIMUM;
constexpr int kMaxRate = espeakRATE_MAXIMUM;

int collect(short* samples, int count, espeak_EVENT* events) {
    auto* out = static_cast<EspeakSession::Synthesis*>(events->user_data);
    if (!out) return 0;
    if (samples && count > 0) out->samples.insert(out->samples.end(), samples, samples + count);
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD)
            out->words.push_back({e->text_position - 1, static_cast<int>(out->phonemes.size())});
        else if (e->type == espeakEVENT_PHONEME)
            out->phonemes.push_back({std::string(e->id.string, strnlen(e->id.string, sizeof e->id.string)), e->sample});
    }
    return 0;
}

// Initialises the library once for synchronous synthesis with phoneme events; its sample rate.
int initialise() {
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                        espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
        if (r > 0) espeak_SetSynthCallback(collect);
        return r;
    }();
    if (rate <= 0) throw std::runtime_error("libespeak-ng cannot be initialised");
    return rate;
}

std::mutex& sessionLock() {
    static std::mutex lock;
    return lock;
}

// A voice by its name ("en-us+f3", "gmw/en") or else by its language ("en-gb").
void selectVoice(const std::string& voice) {
    if (espeak_SetVoiceByName(voice.c_str()) == EE_OK) return;
    espeak_VOICE byLanguage{};
    byLanguage.languages = voice.c_str();
    if (espeak_SetVoiceByProperties(&byLanguage) != EE_OK) throw std::invalid_argument("unknown voice \"" + voice + "\"");
}

}  // namespace

EspeakSession::Synthesis EspeakSession::speak(const std::string& text, const std::string& voice, int rate) {
    if (rate < kMinRate || rate > kMaxRate)
        throw std::invalid_argument("the speaking rate must lie between 80 and 450 words per minute");
    const std::lock_guard<std::mutex> guard(sessionLock());
    Synthesis out;
    out.sampleRate = initialise();
    selectVoice(voice);
    espeak_SetParameter(espeakRATE, rate, 0);
    const espeak_ERROR spoken = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                             nullptr, &out);
    if (spoken != EE_OK || espeak_Synchronize() != EE_OK) throw std::runtime_error("libespeak-ng cannot speak the text");
    return out;
}

int EspeakSession::phonemeCount(const std::string& word, const std::string& voice) {
    const std::lock_guard<std::mutex> guard(sessionLock());
    initialise();
    selectVoice(voice);
    // Phoneme names separated by '|' (stress marks stay attached to their phoneme).
    constexpr int kSeparatedNames = '|' << 8;
    const void* text = word.c_str();
    int count = 0;
    while (text) {
        const char* phonemes = espeak_TextToPhonemes(&text, espeakCHARS_UTF8, kSeparatedNames);
        if (phonemes && *phonemes) count += 1 + static_cast<int>(std::count(phonemes, phonemes + std::strlen(phonemes), '|'));
    }
    return count;
}

}  // namespace speechfixture
