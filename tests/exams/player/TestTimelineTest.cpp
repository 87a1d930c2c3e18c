// The player's time line: the order of the events, the stages each one goes through as the tick reaches its
// seconds, and the values it reports, read against the notifications the player posts.
#include "exams/player/TestTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace test_timeline_test {

std::shared_ptr<YCEventTimeModel> event(const std::string& type, const std::string& start, const std::string& end,
                                        const std::string& group = "1", const std::string& title = "11")
{
    auto e = std::make_shared<YCEventTimeModel>();
    e->eventtype = type;
    e->start = start;
    e->end = end;
    e->groupid = group;
    e->titleid = title;
    return e;
}

std::string line(std::int64_t second, const TestTimeline::Action& action)
{
    std::ostringstream out;
    out << second << ' ' << (action.step == TestTimeline::Step::NextRow ? "nextRow" : TestTimeline::notificationName(action.step))
        << ' ' << action.event->start;
    if (action.userInfo.is_object()) {
        for (const auto& [key, value] : action.userInfo.items()) {
            char number[32];
            std::snprintf(number, sizeof number, "%.3f", value.get<double>());
            out << ' ' << key << '=' << number;
        }
    }
    return out.str();
}

// Ticks every `step` seconds (in tenths, so the seconds are exact) from 0 up to `seconds`, and gives the
// actions in order with repeats of the same line within one second dropped.
std::vector<std::string> trace(TestTimeline& timeline, int stepTenths, int seconds)
{
    std::vector<std::string> lines;
    std::set<std::string> seen;
    for (int tenths = 0; tenths <= seconds * 10; tenths += stepTenths) {
        const std::int64_t second = tenths / 10;
        timeline.tick(second, [&](const TestTimeline::Action& action) {
            const std::string text = line(second, action);
            if (seen.insert(text).second) lines.push_back(text);
        });
    }
    return lines;
}

TEST(TestTimelineTest, EventsAreOrderedByTheIntegerOfTheirStartKeepingTheirOrderOnTies)
{
    const auto a = event("1", "10.5", "12");
    const auto b = event("2", "9", "9");
    const auto c = event("4", "10", "11");
    const auto d = event("3", "1", "2");
    const auto ordered = TestTimeline::ordered({a, b, c, d});
    EXPECT_EQ(ordered, (std::vector<std::shared_ptr<YCEventTimeModel>>{d, b, a, c}));
}

TEST(TestTimelineTest, ARecordingWindowGoesThroughItsStagesAtTheSecondsOfItsReading)
{
    // S = 20, E = 35: preparation from 16, recorder at 19, recording from 20, end at 35.
    TestTimeline timeline({event("1", "20", "35")});
    std::vector<std::string> expected{
        "16 eventType3_start 20",
        "16 eventType3_tiping 20 countTime=4.000 prepareTime=0.000",
        "17 eventType3_tiping 20 countTime=3.000 prepareTime=0.333",
        "18 eventType3_tiping 20 countTime=2.000 prepareTime=0.667",
        "19 eventType3_end 20",
        "20 eventType1_start 20",
    };
    for (int second = 20; second < 35; ++second) {
        char text[96];
        std::snprintf(text, sizeof text, "%d eventType1_recording 20 countTime=%d.000 recordTime=%.3f", second,
                      35 - second, (second - 20) / 15.0);
        expected.push_back(text);
    }
    expected.push_back("35 eventType1_end 20");
    EXPECT_EQ(trace(timeline, 3, 40), expected);
}

TEST(TestTimelineTest, EarlyWindowsArePreparedAtOnceAndAWindowAtZeroIsRecordedToo)
{
    TestTimeline timeline({event("1", "2", "4", "1", "11"), event("1", "0", "0", "2", "-1")});
    EXPECT_EQ(trace(timeline, 3, 5), (std::vector<std::string>{
                                         "0 eventType3_start 0",
                                         "0 eventType3_start 2",
                                         "0 eventType3_end 0",
                                         "0 eventType3_tiping 2 countTime=2.000 prepareTime=0.667",
                                         "0 eventType1_start 0",
                                         "0 eventType1_end 0",
                                         "1 eventType3_end 2",
                                         "2 eventType1_start 2",
                                         "2 eventType1_recording 2 countTime=2.000 recordTime=0.000",
                                         "3 eventType1_recording 2 countTime=1.000 recordTime=0.500",
                                         "4 eventType1_end 2",
                                     }));
}

TEST(TestTimelineTest, GroupChangesAndNextRowsActOnceFromTheirSecond)
{
    TestTimeline timeline({event("2", "0", "3"), event("4", "12", "13"), event("2", "14", "16")});
    EXPECT_EQ(trace(timeline, 3, 20),
              (std::vector<std::string>{"0 eventType2 0", "12 nextRow 12", "14 eventType2 14"}));
}

TEST(TestTimelineTest, JumpsOfTheClockStillActEveryStageOnceAndInOrder)
{
    // A stalled loop: the tick sees the audio only every 2.5 s.
    TestTimeline timeline({event("1", "20", "35"), event("1", "2", "4", "1", "12"), event("4", "12", "13"),
                           event("2", "7", "7")});
    std::map<std::string, std::vector<std::string>> stages;
    for (int tenths = 0; tenths <= 400; tenths += 25) {
        timeline.tick(tenths / 10, [&](const TestTimeline::Action& action) {
            const auto name = action.step == TestTimeline::Step::NextRow ? std::string("nextRow")
                                                                         : TestTimeline::notificationName(action.step);
            auto& seen = stages[action.event->start];
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        });
    }
    // The preparation's countdown falls between the jumps; every stage of the window comes, in order.
    const std::vector<std::string> window{"eventType3_start", "eventType3_end", "eventType1_start",
                                          "eventType1_recording", "eventType1_end"};
    EXPECT_EQ(stages["20"], window);
    // The short window is jumped over by whole seconds: no recording tick, but it opens and closes.
    EXPECT_EQ(stages["2"], (std::vector<std::string>{"eventType3_start", "eventType3_end", "eventType1_start",
                                                     "eventType1_end"}));
    EXPECT_EQ(stages["12"], std::vector<std::string>{"nextRow"});
    EXPECT_EQ(stages["7"], std::vector<std::string>{"eventType2"});
    for (const auto& e : timeline.events()) EXPECT_EQ(e->isType, 9) << e->start;
}

// Ticks every 0.3 s from 0 up to `untilTenths` of audio (times in tenths of a second, so they are exact); the
// loop freezes at the first tick from `fromTenths` on, and the next tick reads the audio `stallTenths` later.
void playWithStall(TestTimeline& timeline, int fromTenths, int stallTenths, int untilTenths,
                   const std::function<void(double, const TestTimeline::Action&)>& seen)
{
    bool stalled = false;
    for (int tenths = 0; tenths < untilTenths; tenths += 3) {
        if (!stalled && tenths >= fromTenths) {
            stalled = true;
            tenths += stallTenths;
        }
        const double at = tenths / 10.0;
        timeline.tick(at, [&](const TestTimeline::Action& action) { seen(at, action); });
    }
}

TEST(TestTimelineTest, AWindowOpenedLateCountsDownItsWholeLengthFromItsFirstWholeSecond)
{
    // S = 7, E = 11; the loop stalls from 5.7 to 12.7 s of audio.
    TestTimeline timeline({event("1", "7", "11")});
    std::vector<std::string> lines;
    playWithStall(timeline, 55, 70, 200, [&](double at, const TestTimeline::Action& action) {
        const std::string text = line(static_cast<std::int64_t>(std::floor(at)), action);
        if (lines.empty() || lines.back() != text) lines.push_back(text);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "3 eventType3_start 7",
                         "3 eventType3_tiping 7 countTime=4.000 prepareTime=0.000",
                         "4 eventType3_tiping 7 countTime=3.000 prepareTime=0.333",
                         "5 eventType3_tiping 7 countTime=2.000 prepareTime=0.667",
                         "12 eventType3_end 7",
                         "13 eventType1_start 7",
                         "13 eventType1_recording 7 countTime=4.000 recordTime=0.000",
                         "14 eventType1_recording 7 countTime=3.000 recordTime=0.250",
                         "15 eventType1_recording 7 countTime=2.000 recordTime=0.500",
                         "16 eventType1_recording 7 countTime=1.000 recordTime=0.750",
                         "17 eventType1_end 7",
                     }));
}

TEST(TestTimelineTest, WhateverTheStallEachWindowRecordsItsWholeLengthOneAtATime)
{
    // The demo's spoken paper with a third window close behind the second: windows at 7 to 11, 18 to 23 and 24 to
    // 26 s; the loop stalls 3 to 15 s from every second, and the tick goes on past the audio as the player does.
    for (int stall = 30; stall <= 150; stall += 10) {
        for (int from = 5; from < 250; from += 10) {
            const std::string when = "stall " + std::to_string(stall / 10) + " s from " + std::to_string(from / 10.0);
            const auto first = event("1", "7", "11", "1", "101");
            const auto second = event("1", "18", "23", "2", "201");
            const auto third = event("1", "24", "26", "2", "202");
            TestTimeline timeline({first, second, third});
            std::map<const YCEventTimeModel*, double> opened, closed;
            const YCEventTimeModel* busy = nullptr;  // the window whose recorder is made, until it ends
            playWithStall(timeline, from, stall, 600, [&](double at, const TestTimeline::Action& action) {
                const auto* window = action.event.get();
                if (action.step == TestTimeline::Step::PreparationEnd) {
                    EXPECT_EQ(busy, nullptr) << when << ": a recorder is made while another window is open";
                    busy = window;
                }
                if (action.step == TestTimeline::Step::RecordingStart) {
                    EXPECT_EQ(busy, window) << when;
                    EXPECT_FALSE(opened.count(window)) << when;
                    opened[window] = at;
                }
                if (action.step == TestTimeline::Step::RecordingEnd) {
                    EXPECT_EQ(busy, window) << when;
                    closed[window] = at;
                    busy = nullptr;
                }
            });
            for (const auto& window : {first, second, third}) {
                ASSERT_TRUE(opened.count(window.get()) && closed.count(window.get())) << when << ", " << window->start;
                EXPECT_EQ(window->isType, 9) << when;
                // Its whole length from where it opened, ended by the first tick after it (or after the stall,
                // when the stall fell inside it: the recording is cut to the window's length then).
                const double length = static_cast<double>(TestTimeline::lengthOf(*window));
                const double recorded = closed[window.get()] - opened[window.get()];
                const bool stallInside = opened[window.get()] < from / 10.0 && closed[window.get()] > from / 10.0;
                EXPECT_GE(recorded, length - 1e-9) << when << ", " << window->start;
                EXPECT_LT(recorded, length + (stallInside ? stall / 10.0 : 0) + 0.3 + 1e-9) << when << ", " << window->start;
            }
            EXPECT_FALSE(timeline.hasOpenWindows()) << when;
        }
    }
}

TEST(TestTimelineTest, TheEndOfTheAudioDropsWhatHasNotBegunAndLetsOpenWindowsRecordTheirLength)
{
    // At T = 23: a window recorded since 18, one whose preparation runs, one still to come, one done, and a
    // group change still to come; on a time line of its own, a window prepared but not started.
    const auto recording = event("1", "18", "30", "2", "201");
    const auto prepared = event("1", "24", "28", "2", "202");
    const auto preparing = event("1", "26", "29", "2", "203");
    const auto later = event("1", "40", "45", "2", "204");
    const auto done = event("1", "5", "10", "1", "101");
    const auto groupChange = event("2", "35", "35");
    TestTimeline timeline({recording, preparing, later, done, groupChange});
    TestTimeline preparedAlone({prepared});
    for (int tenths = 0; tenths <= 235; tenths += 3) {
        timeline.tick(tenths / 10, [](const auto&) {});
        preparedAlone.tick(tenths / 10, [](const auto&) {});
    }
    ASSERT_EQ(recording->stat, 3);
    ASSERT_EQ(prepared->stat, 2);
    ASSERT_EQ(preparing->stat, 1);
    ASSERT_EQ(done->isType, 9);

    using Step = TestTimeline::Step;
    std::vector<std::pair<std::string, Step>> steps;
    const auto note = [&](const TestTimeline::Action& action) { steps.emplace_back(action.event->titleid, action.step); };
    timeline.close(note);
    preparedAlone.close(note);
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, Step>>{{"204", Step::Unrecorded}}));
    EXPECT_EQ(TestTimeline::notificationName(Step::Unrecorded), std::string());
    EXPECT_EQ(later->isType, 9);
    EXPECT_EQ(groupChange->isType, 9) << "a group change the audio never reached is dropped";
    EXPECT_TRUE(timeline.hasOpenWindows());
    EXPECT_TRUE(preparedAlone.hasOpenWindows());

    // The tick goes on past the audio: each open window records its length, one at a time, and nothing else acts.
    steps.clear();
    std::map<std::string, std::pair<double, double>> recorded;
    for (int tenths = 238; tenths <= 450; tenths += 3) {
        const double at = tenths / 10.0;
        const auto seen = [&](const TestTimeline::Action& action) {
            if (action.step == Step::Recording || action.step == Step::Preparing) return;
            steps.emplace_back(action.event->titleid, action.step);
            if (action.step == Step::RecordingStart) recorded[action.event->titleid].first = at;
            if (action.step == Step::RecordingEnd) recorded[action.event->titleid].second = at;
        };
        timeline.tick(at, seen);
        preparedAlone.tick(at, seen);
    }
    EXPECT_EQ(steps, (std::vector<std::pair<std::string, Step>>{
                         {"202", Step::RecordingStart}, {"202", Step::RecordingEnd}, {"201", Step::RecordingEnd},
                         {"203", Step::PreparationEnd}, {"203", Step::RecordingStart}, {"203", Step::RecordingEnd}}));
    EXPECT_NEAR(recorded["202"].second - recorded["202"].first, 4, 0.3);
    EXPECT_NEAR(recorded["201"].second, 30, 0.3);
    EXPECT_GE(recorded["203"].first, recorded["201"].second) << "the next window waits for the one recording";
    EXPECT_NEAR(recorded["203"].second - recorded["203"].first, 3, 0.3);
    EXPECT_FALSE(timeline.hasOpenWindows());
    EXPECT_FALSE(preparedAlone.hasOpenWindows());

    // Ended windows stay ended: neither a later tick nor a second close acts on them again.
    int more = 0;
    timeline.tick(50, [&](const TestTimeline::Action&) { ++more; });
    timeline.close([&](const TestTimeline::Action&) { ++more; });
    EXPECT_EQ(more, 0);
}

TEST(TestTimelineTest, AWindowsNumberIsItsPlaceAmongItsGroupsWindowsInThePlayersOrder)
{
    // Group 2's windows are listed out of order and between group 1's; a preparation and a group change of
    // group 2 are no windows.
    const auto second = event("1", "30", "32", "2", "202");
    const auto first = event("1", "20", "22", "2", "201");
    const auto other = event("1", "25", "27", "1", "101");
    const auto third = event("1", "30", "34", "2", "203");
    TestTimeline timeline({event("2", "18", "18", "2", "0"), second, other, event("3", "16", "20", "2", "201"), first, third});
    std::map<std::string, std::int64_t> numbers;
    for (const auto& e : {first, second, third, other}) numbers[e->titleid] = timeline.windowNumber(*e);
    EXPECT_EQ(numbers, (std::map<std::string, std::int64_t>{{"201", 1}, {"202", 2}, {"203", 3}, {"101", 1}}));
}

}  // namespace test_timeline_test
