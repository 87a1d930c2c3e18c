#pragma once

#include "core/request/DataParser.h"

// Type 12: the reply's value under "lastVersion".
class RegisterDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
