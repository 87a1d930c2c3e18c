#pragma once

#include "core/request/DataParser.h"

// Type 38: the cities of a province as Student records.
class CityInfoDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
