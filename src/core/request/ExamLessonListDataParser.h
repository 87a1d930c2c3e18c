#pragma once

#include "core/request/DataParser.h"

// Type 2: the listening materials of "examList" as Lesson records of the reply's book, ready
// (status 3) when their MP3 file is on the device; the reply needs "status" 0.
class ExamLessonListDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
