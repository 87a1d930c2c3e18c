/*
 * Fills a group's plain values and answers two questions about its item lists: how many items
 * count for its type, and which ids it holds. The lists must be filled before either is asked.
 */
#include "exams/paper/YCExamGroupModel.h"

YCExamGroupModel YCExamGroupModel::initWhithDictionary(const exams::PaperValues& values) {
    YCExamGroupModel group;
    group.groupId = exams::paperValue(values, "id");
    group.groupDesc = exams::paperValue(values, "groupDesc");
    group.groupName = exams::paperValue(values, "groupName");
    group.groupType = exams::paperValue(values, "groupType");
    group.isReStart = exams::paperValue(values, "isReStart");
    group.isDuan = exams::paperValue(values, "isDuan");
    return group;
}

// The type is compared as exact text, so "01" or "(null)" gives 0, and so does type "5" with items
// only in chooseList.
std::size_t YCExamGroupModel::countedItems() const {
    if (groupType == "1") return chooseList.size();
    if (groupType == "4") return blankList.size();
    if (groupType == "5") return repeatList.size();
    if (groupType == "6") return questionList.size();
    if (groupType == "7") return topicList.size();
    return 0;
}

// Takes in lists that countedItems ignores, so ids outside the counted list are also checked by
// the package code; duplicates are kept.
std::vector<std::string> YCExamGroupModel::itemIds() const {
    std::vector<std::string> ids;
    for (const auto& item : chooseList) ids.push_back(item.chooseId);
    for (const auto& item : repeatList) ids.push_back(item.repeatId);
    for (const auto& item : questionList) ids.push_back(item.questionId);
    for (const auto& item : topicList) ids.push_back(item.topicId);
    for (const auto& item : blankList) ids.push_back(item.blankId);
    return ids;
}
