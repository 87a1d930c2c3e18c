#pragma once

#include "core/request/DataParser.h"

// Type 37: the schools of a district as Student records.
class SchoolInfoDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
