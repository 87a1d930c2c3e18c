#pragma once

#include "core/request/DataParser.h"

// Type 36: the account's bind record after binding again, as a new Student.
class ReBindDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
