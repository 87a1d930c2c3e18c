// Audio fixtures for the recogniser's frame-source and speech-detection
// tests: synthetic signals, wave/.sav writers and a scratch folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace asr::testing {

using Samples = std::vector<std::int16_t>;

Samples silence(int count);
Samples sine(double hz, double amplitude, int count);
// A voiced-like buzz: harmonics of `pitchHz` up to 3500 Hz.
Samples buzz(double pitchHz, double amplitude, int count);
Samples whiteNoise(double amplitude, int count, unsigned seed = 7);
Samples concat(std::initializer_list<Samples> parts);

struct WaveFormat {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
};

// Builds a RIFF/WAVE byte image; `extraChunk` (id + payload) goes between
// "fmt " and "data" when its id is not empty; `declaredDataBytes` overrides
// the data chunk size when not negative.
std::vector<unsigned char> waveBytes(const Samples& samples, const WaveFormat& format = {},
                                     const std::string& extraId = "", const std::string& extraPayload = "",
                                     long declaredDataBytes = -1);
void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
void writeWave(const std::filesystem::path& path, const Samples& samples);
void writeSav(const std::filesystem::path& path, const Samples& samples, std::int32_t declaredCount);
void writeRaw(const std::filesystem::path& path, const Samples& samples);
void writeInfo(const std::filesystem::path& recording, std::initializer_list<std::int32_t> values);
Samples readWaveSamples(const std::filesystem::path& path);  // 16-bit mono data of a wave written by sox

// A fresh folder of its own under the system temporary folder, removed on destruction.
class ScratchFolder {
 public:
  std::filesystem::path operator/(const std::string& name) const { return dir_.path() / name; }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_{"reco-fixture"};
};

// Speech from espeak-ng resampled by sox to 8000 Hz 16-bit mono; empty when the tools fail.
Samples spokenPhrase(const ScratchFolder& folder, const std::string& text);

}  // namespace asr::testing
