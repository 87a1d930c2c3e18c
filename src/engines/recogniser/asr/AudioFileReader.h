// Readers of the recorded files the recogniser accepts, and the checks on
// file names that choose between them.
//
// Wave files must be RIFF/WAVE, PCM, 16-bit, mono, 8000 Hz; chunks other than
// "fmt " and "data" are skipped by their size, and a data chunk longer than
// the file yields the samples that are present. ".sav" files are a 32-bit
// little-endian sample count followed by 16-bit samples. Only what the headers
// declare is read, and at most the first minute (kMaxSamples), so that a file
// that never ends (a link to a device, say) costs no more than a minute of
// audio.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engines/recogniser/asr/SamplePool.h"

namespace asr {

constexpr std::size_t kMaxSamples = 60 * 8000;  // one minute

// Extension checks on the text from the last "." of the path; each accepts
// the all-lower-case and the all-upper-case form only.
bool IsFlvFile(const std::string& path);
bool IsWavFile(const std::string& path);
bool IsSavFile(const std::string& path);
bool IsFlvWavFile(const std::string& path);  // any of the three

std::optional<SamplePool> ReadWaveFile2(const std::string& path);
std::optional<SamplePool> ReadSavFile(const std::string& path);

}  // namespace asr
