#pragma once

#include "exams/paper/PaperValues.h"
#include "exams/paper/YCExamBlankModel.h"
#include "exams/paper/YCExamChooseModel.h"
#include "exams/paper/YCExamQuestionModel.h"
#include "exams/paper/YCExamRepeatModel.h"
#include "exams/paper/YCExamTopicModel.h"

#include <cstddef>
#include <string>
#include <vector>

// One group of a paper ("group" in exam.xml): its values and its five item lists (empty when absent).
class YCExamGroupModel {
public:
    // The five list element names and the item element each holds.
    static constexpr const char* kChooseList = "chooseList";
    static constexpr const char* kRepeatList = "repeatList";
    static constexpr const char* kQuestionList = "quesList";
    static constexpr const char* kTopicList = "huatiList";
    static constexpr const char* kBlankList = "blankList";

    std::string groupId;    // "id"
    std::string groupDesc;  // instructions or a picture name
    std::string groupName;
    std::string groupType;  // "1" choice, "4" blanks, "5" read aloud, "6" questions, "7" statement; "2", "3"
    std::string isReStart;  // "1": choice numbering starts again at 1
    std::string isDuan;     // read aloud: "2" asks for one recording per repeat item
    std::vector<YCExamChooseModel> chooseList;
    std::vector<YCExamRepeatModel> repeatList;
    std::vector<YCExamQuestionModel> questionList;
    std::vector<YCExamTopicModel> topicList;
    std::vector<YCExamBlankModel> blankList;

    // The group's values; the lists are filled by the parser.
    static YCExamGroupModel initWhithDictionary(const exams::PaperValues& values);

    // The number of items in the list the paper list counts for the group's type (0 for other types).
    std::size_t countedItems() const;
    // The ids of every item of every list, in list order.
    std::vector<std::string> itemIds() const;
};
