#pragma once

#include "exams/paper/YCEventTimeModel.h"
#include "exams/paper/YCExamGroupModel.h"
#include "exams/paper/YCExamModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The spoken items of a test that hold no recording (the test ended before their window recorded, nothing
// was captured, or the conversion failed or was not waited for), named as the pupil reads them on the paper,
// and what the pupil is told of them before the upload. Such an item goes without a recording in the result
// zip, which the exam-score server counts as unanswered.
class UnansweredItems {
public:
    // The item of a recording window: the group's name, followed by " 第N题" for a group with one recording
    // per item; nothing for a group that records nothing or an item number outside its list.
    static std::optional<std::string> label(const YCExamGroupModel& group, std::int64_t itemNumber);
    // The group of the paper an event belongs to, found by the event's group id; null when there is none.
    static std::shared_ptr<YCExamGroupModel> groupOf(const YCExamModel& exam, const YCEventTimeModel& event);
    // The item of a window the test never prepared, found by the event's group id and item id in the paper.
    static std::optional<std::string> label(const YCExamModel& exam, const YCEventTimeModel& event);
    // The alert's message: a line saying so, each label on a line of its own, and that they go unanswered.
    static std::string message(const std::vector<std::string>& labels);
};
