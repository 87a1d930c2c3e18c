#pragma once

#include "exams/paper/PaperValues.h"

#include <string>

// One item of a read-aloud group ("repeat" in a "repeatList"); its id names the item's recording.
class YCExamRepeatModel {
public:
    std::string repeatId;     // "id"
    std::string repeatTitle;  // "title"

    static YCExamRepeatModel initWhithDictionary(const exams::PaperValues& values);
};
