#pragma once

#include "core/request/DataParser.h"

// Types 49 and 50: the wrong words as ErrorWord records.
class ErrorWordDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
