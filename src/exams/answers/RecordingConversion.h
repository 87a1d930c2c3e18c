#pragma once

#include "exams/answers/RecordingNames.h"
#include "exams/paper/YCExamGroupModel.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace exams {

// A stopped recording with the values that were current when it stopped: later preparations and group
// changes do not reach a conversion already under way.
struct StoppedRecording {
    YCExamGroupModel group;
    RecordingTarget target;
    AnswerOwner owner;
    std::int64_t currentGroupIndex = 0;  // the player's group counter
    std::int64_t groupCount = 0;         // groups of the paper
    std::int64_t eventIndex = 0;         // preparations started in the group (1-based item position)
    std::int64_t rowRecords = 0;         // row records of the group on screen
    std::string item;                    // the item as the pupil reads it (UnansweredItems::label)
    double seconds = 0;                  // the window's length: the recording is cut to it (0: kept whole)
};

// A converted recording: its entry in the result zip and the file that goes there.
struct ConvertedRecording {
    std::string entryName;
    std::filesystem::path file;
    bool lastOfTest = false;  // the last conversion the end of the test waits for
};

// Converts a stopped recording, first cut to its window's length (a recorder that went on through a stall of the
// application captured more): a per-item WAV to AMR (12.2 kbit/s, the WAV removed afterwards), a group
// recording to 44.1 kHz mono MP3 (encoded from the WAV's data chunk; the recording is kept). Runs on a
// work queue; touches only the files of its own recording.
class RecordingConversion {
public:
    // Nothing when the AMR conversion failed (logged "wav转amr失败") or a name is unsafe. An MP3 whose
    // encoding failed still gives its entry, as the file name is entered before encoding.
    static std::optional<ConvertedRecording> convert(const StoppedRecording& recording,
                                                     const std::filesystem::path& documents,
                                                     std::int64_t nowSecondsSince1970);
};

} // namespace exams
