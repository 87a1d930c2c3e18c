#pragma once

#include "core/request/DataParser.h"

// Types 0 and 6: a page of books for the book-list parameter given as user data.
class BookListDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
