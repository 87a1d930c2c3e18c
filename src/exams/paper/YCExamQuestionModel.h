#pragma once

#include "exams/paper/PaperValues.h"

#include <string>

// One item of a question-and-answer group ("question" in a "quesList"); its id names the item's recording.
class YCExamQuestionModel {
public:
    std::string questionId;     // "id"
    std::string questionTitle;  // "title"

    static YCExamQuestionModel initWhithDictionary(const exams::PaperValues& values);
};
