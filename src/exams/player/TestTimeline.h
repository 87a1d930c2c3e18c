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
// S − 1, started from S and stopped from E; type-2 and type-4 events act once from S. Type-3 events only feed
// the row records.
//
// A window the tick opens late (a stalled loop jumped its start) records its whole length from where it opened:
// its end and its countdown move by as much as its start was late. A window still recording when the next
// one's recorder is made is ended first, so one window records at a time (the one jumped over loses its end).
//
// The end of the test closes every window still open or yet to come (`close`), so each window ends once:
// one being recorded is ended where it stands, one that never started recording is told as unrecorded.
// A window the audio's end reached while it records is first given its whole length (`recordingSeconds`):
// a lagging tick may have started it only just before the end, and nothing plays after it.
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
        Unrecorded,        // nothing is posted: the test ended before the window started recording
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
    // The end of the test: every type-1 event not finished is finished, with RecordingEnd when it was being
    // recorded and Unrecorded otherwise, in the player's order.
    void close(const std::function<void(const Action&)>& act) const;
    // The length of a window on the paper's time line: end − start, in whole seconds.
    static std::int64_t lengthOf(const YCEventTimeModel& window);
    // The length of the window being recorded; 0 when none records.
    std::int64_t recordingSeconds() const;
    // The place (from 1) of type-1 event `window` among the type-1 events of its group (same group id), in the
    // player's order: the number of its item, whatever the tick's lag.
    std::int64_t windowNumber(const YCEventTimeModel& window) const;

private:
    // The start and end seconds the rules read for `event`: the paper's, or those of a window opened late.
    std::pair<std::int64_t, std::int64_t> secondsOf(const YCEventTimeModel& event) const;
    void openedAt(const YCEventTimeModel& window, double audioTime);
    void endRecordingWindows(const std::function<void(const Action&)>& act) const;

    std::vector<std::shared_ptr<YCEventTimeModel>> events_;
    // Windows opened after their start second: the first whole second of their recording.
    std::map<const YCEventTimeModel*, std::int64_t> lateStarts_;
};
