#pragma once

#include "exams/paper/YCEventTimeModel.h"
#include "exams/paper/YCExamGroupModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The timing of one row of the group on screen: the preparation (events of type 3: start and length in
// seconds), the recording window (type 1: start and length in seconds) and whether the time line highlights
// the row (a type-4 event). Only `isSelected` is read back by the player.
class YCGroupTimeModel {
public:
    std::optional<std::int64_t> startTime;
    std::optional<double> perpareTime;
    std::optional<std::string> recordStartTime;
    std::optional<double> recordTime;
    bool isSelected = false;

    // The record that the events give, in order: a later event overwrites an earlier one's fields.
    static YCGroupTimeModel fromEvents(const std::vector<std::shared_ptr<YCEventTimeModel>>& events);

    // The row records of a group shown on screen: the title record first (also when no title event belongs
    // to the group), then one record per item that has events, in list order. `ordered` is the paper's
    // time line in the player's order.
    static std::vector<YCGroupTimeModel> recordsOfGroup(const YCExamGroupModel& group,
                                                        const std::vector<std::shared_ptr<YCEventTimeModel>>& ordered);

    // The ids of the group's items in the list its type shows (none for types without item rows, and for a
    // read-aloud group whose recordings are not per item).
    static std::vector<std::string> timedItemIds(const YCExamGroupModel& group);
};
