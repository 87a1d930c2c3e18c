#pragma once

#include "exams/paper/PaperValues.h"

#include <string>

// One item of a brief-statement group ("huati" in a "huatiList").
class YCExamTopicModel {
public:
    std::string topicId;     // "id"
    std::string topicTitle;  // "title"

    static YCExamTopicModel initWhithDictionary(const exams::PaperValues& values);
};
