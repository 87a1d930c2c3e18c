#pragma once

#include "core/request/DataParser.h"

// Type 40: the login reply, written on the main loop into the Student sent as user data,
// which is the result.
class UserInfoDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
