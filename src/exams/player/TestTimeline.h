#pragma once

#include "exams/paper/YCEventTimeModel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The time line of a paper as the player's tick walks it: the events in ascending order of the integer value
// of their start (ties keep the paper's order), sorted once, and the rules by which an event acts when the
// audio has reached a whole second. The marks (`stat`, `isType`) live on the shared events, so each stage of
// an event acts once for the rest of the test.
//
// Every stage acts as soon as the tick has reached its second (a stalled loop that jumps over a second still
// acts, one stage of an event per tick, in order), so a recording window is always opened before it is
// closed and always closed: a type-1 event (start S, end E) is prepared from S − 4, its recorder made from
// S − 1, started from S and stopped once it has recorded its length (E − S) of audio time; type-2 and type-4
// events act once from S. Type-3 events only feed the row records.
//
// Every window records its whole length, however late the tick opens it: one window is prepared or recorded
// at a time, so the next window's recorder waits until the window before has recorded its length, and a
// window opened after its start second (a stalled loop jumped it) counts its length, and its countdown, from
// where it opened.
//
// The end of the audio (`close`) finishes what has not begun: windows never prepared are told as unrecorded,
// group changes and row moves still to come are dropped. Windows already prepared go on: the player ticks on
// past the audio's end, on its own clock, until none is open (`hasOpenWindows`).
class TestTimeline {
public:
    enum class Step {
        PreparationStart,  // "eventType3_start"
        Preparing,         // "eventType3_tiping" {"prepareTime", "countTime"}
        PreparationEnd,    // "eventType3_end"
        RecordingStart,    // "eventType1_start"
        Recording,         // "eventType1_recording" {"recordTime", "countTime"}
        RecordingEnd,      // "eventType1_end"
        GroupChange,       // "eventType2"
        NextRow,           // nothing is posted: the player moves its current row
        Unrecorded,        // nothing is posted: the audio ended before the window was prepared
    };

    struct Action {
        Step step;
        std::shared_ptr<YCEventTimeModel> event;
        nlohmann::json userInfo;  // null for steps without values
    };

    // The notification a step posts ("" for NextRow and Unrecorded).
    static const char* notificationName(Step step);
    // The events in the player's order.
    static std::vector<std::shared_ptr<YCEventTimeModel>> ordered(std::vector<std::shared_ptr<YCEventTimeModel>> media);

    TestTimeline() = default;
    explicit TestTimeline(const std::vector<std::shared_ptr<YCEventTimeModel>>& media) : events_(ordered(media)) {}

    const std::vector<std::shared_ptr<YCEventTimeModel>>& events() const { return events_; }
    bool empty() const { return events_.empty(); }

    // One tick at `audioTime` (seconds of the paper audio; the rules look at its whole second): every event
    // that is not finished gets the first rule that holds, its marks are set and `act` runs before the next
    // event is looked at.
    void tick(double audioTime, const std::function<void(const Action&)>& act);
    // The end of the audio: every type-1 event whose preparation has not started is finished with Unrecorded,
    // in the player's order; type-2 and type-4 events not yet acted on are finished without acting.
    void close(const std::function<void(const Action&)>& act) const;
    // Whether a window has been prepared and has not ended yet.
    bool hasOpenWindows() const;
    // The length of a window on the paper's time line: end − start, in whole seconds.
    static std::int64_t lengthOf(const YCEventTimeModel& window);
    // The place (from 1) of type-1 event `window` among the type-1 events of its group (same group id), in the
    // player's order: the number of its item, whatever the tick's lag.
    std::int64_t windowNumber(const YCEventTimeModel& window) const;

private:
    // The start and end seconds the rules read for `event`: the paper's, or those of a window opened late.
    std::pair<std::int64_t, std::int64_t> secondsOf(const YCEventTimeModel& event) const;
    // Whether a window other than `event` has its recorder made and has not ended.
    bool anotherWindowBusy(const YCEventTimeModel& event) const;
    // Whether the window being recorded has recorded its length at `audioTime`.
    bool recordedItsLength(const YCEventTimeModel& window, double audioTime) const;

    std::vector<std::shared_ptr<YCEventTimeModel>> events_;
    // The audio time at which each window started recording.
    std::map<const YCEventTimeModel*, double> startedAt_;
};
