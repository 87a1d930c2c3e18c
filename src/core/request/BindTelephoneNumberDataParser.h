#pragma once

#include "core/request/DataParser.h"

// Type 23: the telephone number sent (the user data) when "result" is "success" in any case.
class BindTelephoneNumberDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
