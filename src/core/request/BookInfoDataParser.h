#pragma once

#include "core/request/DataParser.h"

// Type 7: the lessons of the book given as user data; the book takes them on the main loop
// when it has no lesson list yet, and is the result.
class BookInfoDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
