#pragma once

#include "core/request/DataParser.h"

// Type 5: the book categories, sorted by id.
class CategoryDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
