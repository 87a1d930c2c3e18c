/*
 * Turns recording windows into the item names a pupil reads in an alert. An event is led to its
 * group by group id, then to its place in that group's question or repeat list, and the label for
 * a group words that place. Where RecordingNames gives no target there is no label; message joins
 * the labels that callers have gathered.
 */
#include "exams/player/UnansweredItems.h"

#include "exams/answers/RecordingNames.h"
#include "exams/paper/PaperValues.h"

#include <algorithm>

namespace {

// Ids that differ as text still match when their integer values agree; an empty id matches only
// another empty one.
bool sameId(const std::string& a, const std::string& b)
{
    return a == b || (!a.empty() && !b.empty() && exams::paperInteger(a) == exams::paperInteger(b));
}

// The 1-based position of item `id` in a list, 0 when it is not there.
template <class List, class Id>
std::int64_t positionOf(const List& list, const std::string& id, Id idOf)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return sameId(idOf(item), id); });
    return found == list.end() ? 0 : static_cast<std::int64_t>(found - list.begin()) + 1;
}

} // namespace

std::optional<std::string> UnansweredItems::label(const YCExamGroupModel& group, std::int64_t itemNumber)
{
    const auto target = exams::RecordingNames::target(group, itemNumber, {});
    if (!target) return std::nullopt;
    if (!target->toAmr()) return group.groupName;
    return group.groupName + " 第" + std::to_string(itemNumber) + "题";
}

std::shared_ptr<YCExamGroupModel> UnansweredItems::groupOf(const YCExamModel& exam, const YCEventTimeModel& event)
{
    const auto group = std::find_if(exam.groupList.begin(), exam.groupList.end(),
                                    [&](const auto& g) { return g && sameId(g->groupId, event.groupid); });
    return group == exam.groupList.end() ? nullptr : *group;
}

std::optional<std::string> UnansweredItems::label(const YCExamModel& exam, const YCEventTimeModel& event)
{
    const auto group = groupOf(exam, event);
    if (!group) return std::nullopt;
    const YCExamGroupModel& found = *group;
    std::int64_t number = positionOf(found.questionList, event.titleid, [](const auto& q) { return q.questionId; });
    // Places count from 1, so 0 can stand for not found and send the search on to the repeat list.
    if (number == 0) number = positionOf(found.repeatList, event.titleid, [](const auto& r) { return r.repeatId; });
    if (number > 0) return label(found, number);
    // An item the lists do not hold: the group alone, when it records answers at all.
    if (!exams::RecordingNames::target(found, 1, {})) return std::nullopt;
    return found.groupName;
}

std::string UnansweredItems::message(const std::vector<std::string>& labels)
{
    std::string text = "以下题目没有录到回答：";
    // The line break goes before each label, so the closing line has to bring its own.
    for (const auto& item : labels) text += "\n" + item;
    return text + "\n将按未作答上传。";
}
