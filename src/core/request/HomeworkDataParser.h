#pragma once

#include "core/request/DataParser.h"

// Type 27: the phone homework under "hws" as HomeworkInfo records.
class HomeworkDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
