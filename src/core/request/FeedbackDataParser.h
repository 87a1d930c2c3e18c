#pragma once

#include "core/request/DataParser.h"

// Type 41: the reply object when its "result" is a non-zero number; anything else fails
// without an error object.
class FeedbackDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
