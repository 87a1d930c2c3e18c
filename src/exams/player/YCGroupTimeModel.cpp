/*
 * Folds the paper's events into one timing record per row of a group. recordsOfGroup picks the
 * group's events, splits them into title and item events, and hands each row's share to
 * fromEvents; timedItemIds decides which list of the group supplies the item rows and their order.
 */
#include "exams/player/YCGroupTimeModel.h"

#include "exams/paper/PaperValues.h"

YCGroupTimeModel YCGroupTimeModel::fromEvents(const std::vector<std::shared_ptr<YCEventTimeModel>>& events)
{
    YCGroupTimeModel record;
    for (const auto& event : events) {
        if (event->eventtype == "1") {
            record.recordStartTime = event->start;
            record.recordTime = event->timeZone;
        } else if (event->eventtype == "3") {
            record.startTime = exams::paperInteger(event->start);
            record.perpareTime = event->timeZone;
        } else if (event->eventtype == "4") {
            // This is set and never cleared, so one type-4 event anywhere among the row's events
            // is enough.
            record.isSelected = true;
        }
    }
    return record;
}

std::vector<std::string> YCGroupTimeModel::timedItemIds(const YCExamGroupModel& group)
{
    std::vector<std::string> ids;
    const auto collect = [&ids](const auto& list, auto id) {
        for (const auto& item : list) ids.push_back(item.*id);
    };
    if (group.groupType == "1") collect(group.chooseList, &YCExamChooseModel::chooseId);
    else if (group.groupType == "4") collect(group.blankList, &YCExamBlankModel::blankId);
    else if (group.groupType == "5" && group.isDuan == "2") collect(group.repeatList, &YCExamRepeatModel::repeatId);
    else if (group.groupType == "6") collect(group.questionList, &YCExamQuestionModel::questionId);
    else if (group.groupType == "7") collect(group.topicList, &YCExamTopicModel::topicId);
    return ids;
}

std::vector<YCGroupTimeModel> YCGroupTimeModel::recordsOfGroup(
    const YCExamGroupModel& group, const std::vector<std::shared_ptr<YCEventTimeModel>>& ordered)
{
    // Group and item ids are compared by integer value here and below, not as text.
    const std::int64_t groupId = exams::paperInteger(group.groupId);
    std::vector<std::shared_ptr<YCEventTimeModel>> title, items;
    for (const auto& event : ordered) {
        if (exams::paperInteger(event->groupid) != groupId) continue;
        (event->isTitle == 1 ? title : items).push_back(event);
    }
    std::vector<YCGroupTimeModel> records{fromEvents(title)};
    for (const auto& id : timedItemIds(group)) {
        const std::int64_t itemId = exams::paperInteger(id);
        std::vector<std::shared_ptr<YCEventTimeModel>> mine;
        for (const auto& event : items)
            if (exams::paperInteger(event->titleid) == itemId) mine.push_back(event);
        // An item without events gets no record, so a record's index is not its item's index: with
        // three items and events for the first and third, the records are title, first, third.
        if (!mine.empty()) records.push_back(fromEvents(mine));
    }
    return records;
}
