#pragma once

#include "core/request/DataParser.h"

// Type 13: the reply's value under "reuslt" (the server's spelling).
class GenMacDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
