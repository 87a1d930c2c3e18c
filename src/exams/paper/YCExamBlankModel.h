#pragma once

#include "exams/paper/PaperValues.h"

#include <string>

// One item of a fill-in group ("blank" in a "blankList").
class YCExamBlankModel {
public:
    std::string blankId;     // "id"
    std::string blankTitle;  // "title"
    // The pupil's typed answer; "" until one is typed.
    std::string blankTextField;

    static YCExamBlankModel initWhithDictionary(const exams::PaperValues& values);
};
