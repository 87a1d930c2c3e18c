#pragma once

#include "core/request/DataParser.h"

// Type 11: the whole reply object.
class NewVersionDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
