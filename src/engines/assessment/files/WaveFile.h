#pragma once

#include "engines/assessment/files/SamplePool.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace assess {

// Fields of a wave file's format chunk.
struct WaveFormat {
    int16_t formatTag = 1;
    int16_t channels = 1;
    int32_t sampleRate = 8000;
    int32_t byteRate = 16000;
    int16_t blockAlign = 2;
    int16_t bitsPerSample = 16;
};

// RIFF wave reading and writing in the engine's one format: PCM, 16-bit, mono, 8000 Hz.
class WaveFile {
public:
    // Longest recording the engine accepts: one minute.
    static constexpr int32_t kMaxSamples = 60 * 8000;

    // Reads a wave file. Anything but PCM 16-bit mono 8000 Hz, a chunk other than "fmt ", "fact" or
    // "FLLR" before "data", a data chunk longer than the file or than kMaxSamples gives nothing.
    static std::optional<SamplePool> ReadWaveFile(const std::string& path);

    // Writes the pools one after another as one wave file in the default format, retrying the
    // creation up to 11 times. Returns false when the file cannot be created.
    static bool SaveWaveFile(const std::string& path, std::span<const SamplePool* const> pools);
    static bool SaveWaveFile(const std::string& path, const SamplePool& pool);

    static WaveFormat defaultFormat() { return WaveFormat{}; }
};

}  // namespace assess
