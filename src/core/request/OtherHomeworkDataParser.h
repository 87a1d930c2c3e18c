#pragma once

#include "core/request/DataParser.h"

// Type 28: the website homework as OtherHomeworkInfo records; "@" stands for an
// apostrophe anywhere in the reply.
class OtherHomeworkDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
