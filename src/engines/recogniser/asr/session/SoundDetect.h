// sound_detect: the single entry by which the application recognises a
// recording against a compiled grammar.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engines/recogniser/asr/session/RecoSI.h"

namespace asr {

// The recogniser's result record; only the return code is written. It is
// reset at every call, so one failure does not mark later calls as failed.
struct AResult {
  std::int32_t returnCode = 0;
  std::array<char, 7244> rest{};
};
static_assert(sizeof(AResult) == 7248);

// How the application runs a recognition: the instance's memory size and the name of its tree file.
inline constexpr std::int32_t kApplicationMemorySize = 80000;
inline constexpr const char* kApplicationTreeName = "hlrtree.bin_nouse";

inline constexpr const char* kFailureText = "_FILL {0 |0} <0>";
inline constexpr std::int16_t kFailureConfidence = -3000;

// The return code of a recognition whose search ran out of room (its cells, or
// the result's room for the best path): the grammar is more than the search
// holds, so the recording was not judged. The text is the failure text.
inline constexpr std::int32_t kSearchOutOfRoom = -2;

// text: the recognised words joined (none when nothing was recognised or the
// recognition could not run; "_FILL {0 |0} <0>" when it failed); confidence:
// -200 with a real word, -400 without, -3000 on failure. Return code: 0, -1
// when the recognition could not run, kSearchOutOfRoom when its search ran out
// of room, or the status of a failed release of the instance.
AResult sound_detect(const std::string& grammarFolder, std::int32_t memorySize, const std::string& audioPath,
                     const std::string& jacPath, const std::string& treePath, std::optional<std::string>& text,
                     std::int16_t& confidence);

// As sound_detect, with the instance's search-area capacities given (for stress tests).
AResult sound_detect_with(const BeamSearch::Capacities& capacities, const std::string& grammarFolder,
                          std::int32_t memorySize, const std::string& audioPath, const std::string& jacPath,
                          const std::string& treePath, std::optional<std::string>& text, std::int16_t& confidence);

// The filler level set from the recording's file name: -1 for "A", -2 for
// "B" as the first letter; nullopt keeps the level chosen at open.
std::optional<std::int32_t> fillerLevelFromName(const std::string& audioPath);

}  // namespace asr
