/*
 * Walks a paper's timed events as the audio advances and reports the stage each one reaches. On a
 * tick, an unfinished event is matched against kRules by its type and two marks; the first rule
 * that holds sets the marks for the next stage, then act runs. A recording window moves through
 * the marks (0,0), (1,0), (2,0), (3,1) and (1,9), with tick adding two conditions the table does
 * not hold. At the end of the audio, close finishes the windows not yet prepared, and ticking goes
 * on while hasOpenWindows is true.
 */
#include "exams/player/TestTimeline.h"

#include "exams/paper/PaperValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr int kFinished = 9;
// Preparation runs from S − 4 to S − 1, which makes three one-second steps; valuesOf divides by
// that 3, so a new value here needs a new divisor there.
constexpr std::int64_t kPreparationSeconds = 4;

// One rule: for events of `type` carrying the marks `stat`/`isType`, when `holds` at the tick's second, the
// marks become `newStat`/`newIsType` and the step acts.
struct Rule {
    const char* type;
    int stat;
    int isType;
    bool (*holds)(std::int64_t t, std::int64_t s, std::int64_t e);
    int newStat;
    int newIsType;
    TestTimeline::Step step;
};

using Step = TestTimeline::Step;

// In the order they are tried; the marks make the rules of one event exclusive except where a time condition
// tells them apart.
constexpr std::array<Rule, 8> kRules{{
    {"1", 2, 0, [](auto t, auto s, auto) { return t >= s; }, 3, 1, Step::RecordingStart},
    {"1", 3, 1, [](auto, auto, auto) { return true; }, 1, kFinished, Step::RecordingEnd},  // once recorded its length
    {"2", 0, 0, [](auto t, auto s, auto) { return t >= s; }, 1, kFinished, Step::GroupChange},
    {"1", 3, 1, [](auto t, auto s, auto) { return t >= s; }, 3, 1, Step::Recording},
    {"4", 0, 0, [](auto t, auto s, auto) { return t >= s; }, 1, kFinished, Step::NextRow},
    {"1", 0, 0, [](auto t, auto s, auto) { return t >= s - kPreparationSeconds; }, 1, 0, Step::PreparationStart},
    {"1", 1, 0, [](auto t, auto s, auto) { return t >= s - 1; }, 2, 0, Step::PreparationEnd},
    {"1", 1, 0, [](auto t, auto s, auto) { return t >= s - kPreparationSeconds; }, 1, 0, Step::Preparing},
}};

nlohmann::json valuesOf(Step step, std::int64_t t, std::int64_t s, std::int64_t e)
{
    if (step == Step::Preparing) {
        // A window waiting for the one before to end stays at its last second of preparation.
        const std::int64_t at = std::min(t, s - 1);
        // For S = 10, second 7 gives prepareTime 1/3 and countTime 3, and second 9 gives 1 and 1.
        return {{"prepareTime", static_cast<double>(kPreparationSeconds + at - s) / 3.0}, {"countTime", s - at}};
    }
    if (step == Step::Recording) {
        // A window opened late starts its count at the first whole second of its recording; the count shows
        // 1 until the window has recorded its length.
        const std::int64_t at = std::clamp(t, s, std::max(s, e - 1));
        // For S = 10 and E = 15, second 12 gives recordTime 0.4 and countTime 3. A window of no
        // length gets 1.0 instead of a division by zero.
        return {{"recordTime", e > s ? static_cast<double>(at - s) / static_cast<double>(e - s) : 1.0},
                {"countTime", e - at}};
    }
    return nullptr;
}

} // namespace

const char* TestTimeline::notificationName(Step step)
{
    switch (step) {
    case Step::PreparationStart: return "eventType3_start";
    case Step::Preparing: return "eventType3_tiping";
    case Step::PreparationEnd: return "eventType3_end";
    case Step::RecordingStart: return "eventType1_start";
    case Step::Recording: return "eventType1_recording";
    case Step::RecordingEnd: return "eventType1_end";
    case Step::GroupChange: return "eventType2";
    case Step::NextRow:
    case Step::Unrecorded: return "";
    }
    return "";
}

std::vector<std::shared_ptr<YCEventTimeModel>> TestTimeline::ordered(std::vector<std::shared_ptr<YCEventTimeModel>> media)
{
    // Starts are compared as numbers, since as text "10" would come before "9".
    std::stable_sort(media.begin(), media.end(), [](const auto& a, const auto& b) {
        return exams::paperInteger(a->start) < exams::paperInteger(b->start);
    });
    return media;
}

void TestTimeline::tick(double audioTime, const std::function<void(const Action&)>& act)
{
    const auto second = static_cast<std::int64_t>(std::floor(audioTime));
    for (const auto& event : events_) {
        if (event->isType == kFinished) continue;
        const auto [s, e] = secondsOf(*event);
        for (const Rule& rule : kRules) {
            if (event->eventtype != rule.type || event->stat != rule.stat || event->isType != rule.isType) continue;
            if (!rule.holds(second, s, e)) continue;
            // Skipping here lets the search fall through to the Preparing rule. With windows 10–15
            // and 15–20, the second is due at 14 but keeps showing countTime 1 until the first has
            // ended.
            if (rule.step == Step::PreparationEnd && anotherWindowBusy(*event)) continue;
            // Until the length is recorded, the search falls through to the Recording rule, which
            // asks for the same marks.
            if (rule.step == Step::RecordingEnd && !recordedItsLength(*event, audioTime)) continue;
            event->stat = rule.newStat;
            event->isType = rule.newIsType;
            if (rule.step == Step::RecordingStart) startedAt_[event.get()] = audioTime;
            const auto [s2, e2] = secondsOf(*event);
            // The marks are already set, so act sees the new state; it must not replace this
            // timeline, as the loop is still walking events_.
            act(Action{rule.step, event, valuesOf(rule.step, second, s2, e2)});
            break;
        }
    }
}

std::pair<std::int64_t, std::int64_t> TestTimeline::secondsOf(const YCEventTimeModel& event) const
{
    const std::int64_t start = exams::paperInteger(event.start);
    const auto started = startedAt_.find(&event);
    if (started == startedAt_.end() || std::floor(started->second) <= static_cast<double>(start))
        return {start, exams::paperInteger(event.end)};
    // With start 10, end 15 and an opening at 12.3, the window reads 13 to 18, and no Recording
    // step is told before second 13.
    const auto late = static_cast<std::int64_t>(std::ceil(started->second));
    return {late, late + lengthOf(event)};
}

bool TestTimeline::anotherWindowBusy(const YCEventTimeModel& event) const
{
    // A stat of 2 or 3 means the recorder is made or running. An ended window no longer counts, so
    // a window later in the order can move on within the same tick.
    return std::any_of(events_.begin(), events_.end(), [&](const auto& other) {
        return other.get() != &event && other->eventtype == "1" && other->isType != kFinished && other->stat >= 2;
    });
}

bool TestTimeline::recordedItsLength(const YCEventTimeModel& window, double audioTime) const
{
    const auto started = startedAt_.find(&window);
    const double from = started != startedAt_.end() ? started->second : audioTime;
    // This uses the exact time, not the whole second: a window opened at 10.4 with length 5 ends
    // from 15.4.
    return audioTime >= from + static_cast<double>(lengthOf(window));
}

void TestTimeline::close(const std::function<void(const Action&)>& act) const
{
    for (const auto& event : events_) {
        if (event->isType == kFinished || (event->eventtype == "1" && event->stat != 0)) continue;
        event->stat = 1;
        event->isType = kFinished;
        if (event->eventtype == "1") act(Action{Step::Unrecorded, event, nullptr});
    }
}

bool TestTimeline::hasOpenWindows() const
{
    // A window not yet prepared counts as open too; only after close does this mean windows
    // already begun.
    return std::any_of(events_.begin(), events_.end(),
                       [](const auto& event) { return event->eventtype == "1" && event->isType != kFinished; });
}

std::int64_t TestTimeline::lengthOf(const YCEventTimeModel& window)
{
    return exams::paperInteger(window.end) - exams::paperInteger(window.start);
}

std::int64_t TestTimeline::windowNumber(const YCEventTimeModel& window) const
{
    std::int64_t number = 0;
    for (const auto& event : events_) {
        if (event->eventtype == "1" && event->groupid == window.groupid) ++number;
        if (event.get() == &window) break;
    }
    return number;
}
