#pragma once

#include "core/request/DataParser.h"

// Type 35: the device's bind record as a new Student.
class BindInfoDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
