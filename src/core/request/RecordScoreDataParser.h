#pragma once

#include "core/request/DataParser.h"

// Types 32 and 34: a score report is taken when "result" is 1 or 2; the uploaded Result (the
// user data) is the result, and a dictation result is marked uploaded on the main loop.
class RecordScoreDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
