#pragma once

#include "core/request/DataParser.h"

// Type 3: submitted answers are taken unless "status" is 2 or 3; the uploaded Result (the user
// data) is marked uploaded on the main loop and is the result.
class SubmitAnswerDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
