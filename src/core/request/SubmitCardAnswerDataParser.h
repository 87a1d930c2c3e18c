#pragma once

#include "core/request/DataParser.h"

// Type 30: submitted answer-card answers are taken when "status" is 0; the reply is plain JSON
// (no quote swap). The Result sent as user data is marked uploaded on the main loop and is the
// result.
class SubmitCardAnswerDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
