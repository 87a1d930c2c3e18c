#pragma once

#include "exams/answers/RecordingConversion.h"
#include "exams/answers/RecordingNames.h"
#include "exams/paper/YCExamGroupModel.h"
#include "exams/player/RecordingsTable.h"
#include "platform/foundation/OperationQueue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace media {
class AudioRecorder;
}

// The spoken answers of a test: the recorder of the coming window (made one second before it), its start
// and stop, and the conversion of each stopped recording on a serial work queue into the recordings table.
// Per-item recordings are 8000 Hz mono WAV (to AMR), group recordings 44.1 kHz WAV (to MP3). A group
// recording is moved to a file of its own before it is converted, so the group's next window never writes
// the file a conversion reads. Main thread, except the conversions.
//
// Each window ends once, whatever the player's lag: closing it converts what it recorded, cut to the window's
// length (a recorder that went on through a stall captured more), when that holds the window's length
// (`minimumSeconds`); a window that recorded less (never started, no input, nothing captured, a failed
// conversion) leaves its item unanswered in the table, its recording unsent. A window still open when the
// next one is prepared is closed first.
class AnswerRecorder {
public:
    // Where the group counter and the item stand when a recording stops.
    struct Position {
        std::int64_t currentGroupIndex = 0;
        std::int64_t groupCount = 0;
        std::int64_t eventIndex = 0;
        std::int64_t rowRecords = 0;
    };
    // Hears each finished conversion on the main run loop.
    using ConversionEnded = std::function<void()>;

    AnswerRecorder(std::filesystem::path documents, exams::AnswerOwner owner, std::shared_ptr<RecordingsTable> table,
                   ConversionEnded ended);
    ~AnswerRecorder();
    AnswerRecorder(const AnswerRecorder&) = delete;
    AnswerRecorder& operator=(const AnswerRecorder&) = delete;

    // Which window of the time line a call is about (its event).
    using Window = const void*;

    // Opens `window`, `seconds` long on the paper's time line, for item `itemNumber` (from 1) of the group and
    // makes its recorder (creatAudioRecorderWhit:AndType:); false when the group records nothing (no window is
    // opened) or no recorder could be made (the window stays open and ends unanswered).
    bool prepare(Window window, double seconds, const YCExamGroupModel& group, std::int64_t itemNumber,
                 const Position& position, std::int64_t nowSecondsSince1970);
    void record();
    // Ends `window` where it stands: a recording is stopped and its conversion queued; a window that never
    // recorded leaves its item unanswered. False when `window` is not the open one (never opened, or closed).
    bool close(Window window, const Position& position, std::int64_t nowSecondsSince1970);
    // Stops without converting (the test is left).
    void cancel();
    bool isRecording() const;
    // How long the open window has recorded, in seconds (0 when nothing records).
    double recordedSeconds() const;
    // The least a window of `seconds` must record to count as answered: its length to within the time line's
    // whole second, and at least half of it. A recording the tick started or stopped a little late or early
    // passes; a stub of a window a stall jumped over does not.
    static double minimumSeconds(double seconds);
    const std::shared_ptr<media::AudioRecorder>& audioRecorder() const { return recorder_; }
    const std::optional<exams::RecordingTarget>& target() const { return target_; }

    // Replaces the conversion (tests inject slow or failing ones).
    using Converter = std::function<std::optional<exams::ConvertedRecording>(
        const exams::StoppedRecording&, const std::filesystem::path& documents, std::int64_t now)>;
    void setConverter(Converter converter) { converter_ = std::move(converter); }

private:
    void closeOpenWindow(const Position& position, std::int64_t now);
    void leaveUnanswered(const std::string& why);
    void convert(exams::StoppedRecording stopped, std::int64_t now);

    std::filesystem::path documents_;
    exams::AnswerOwner owner_;
    std::shared_ptr<RecordingsTable> table_;
    ConversionEnded ended_;
    Converter converter_;
    std::optional<YCExamGroupModel> group_;
    std::optional<exams::RecordingTarget> target_;
    Window window_ = nullptr;
    double seconds_ = 0;
    std::string item_;
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::int64_t stops_ = 0;
    fnd::OperationQueue queue_{"exams.conversions", 1};
};
