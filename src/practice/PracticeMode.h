#pragma once

#include <cstdint>
#include <string>

namespace practice {

// The practice modes of the follow-read screen (`AppSetting.readMode`).
namespace mode {
inline constexpr std::int64_t kListenSpeakApart = -1;  // manual
inline constexpr std::int64_t kSingleSentence = 0;     // manual, teacher audio first
inline constexpr std::int64_t kSmart = 1;              // automatic, feedback and own recording
inline constexpr std::int64_t kQuick = 2;              // automatic, no feedback
inline constexpr std::int64_t kRecitation = 3;         // automatic, records without playing
inline constexpr std::int64_t kReadThrough = 7;        // automatic, recitation without prompts

// A stored mode the screen does not know (above 3 other than 7) becomes the smart mode.
std::int64_t normalised(std::int64_t readMode);
// Modes -1 and 0: the pupil picks the sentences and no lesson result is kept.
bool isManual(std::int64_t readMode);
// Modes above 0: the screen goes through the sentences by itself.
bool isAutomatic(std::int64_t readMode);
// The title the mode button shows ("智能模式", ...); empty for an unknown mode.
std::string title(std::int64_t readMode);
}  // namespace mode

}  // namespace practice
