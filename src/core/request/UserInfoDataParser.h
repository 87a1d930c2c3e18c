#pragma once

#include "core/request/DataParser.h"

// Type 40: the login reply, written on the main loop into the Student sent as user data,
// which is the result. A reply without a numeric "result" is a failure (no error object) and
// leaves the record as it was: it must never read as an accepted login.
class UserInfoDataParser : public DataParser {
public:
    using DataParser::DataParser;

protected:
    void parse() override;
};
