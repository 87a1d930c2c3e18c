#pragma once

#include "core/request/DataParser.h"

// Type 1: the listening books of "examBookList" as Book records; the reply needs "status" 0.
class ExamListDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
