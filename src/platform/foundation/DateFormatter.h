#pragma once

#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Fixed-pattern date texts in the device's time zone. Pattern letters: "yyyy" year, "MM" month,
// "dd" day, "HH" hour 00-23, "hh" hour 01-12, "mm" minute, "ss" second; a single letter writes the
// number without padding. Reading is lenient about padding: every field takes one digit or more
// (up to 4 for the year, 2 for the others). Other characters stand for themselves.
class DateFormatter {
public:
    static std::string format(const Date& date, std::string_view pattern);
    // nullopt when the text does not follow the pattern or names no valid date.
    static std::optional<Date> parse(std::string_view text, std::string_view pattern);
};

} // namespace fnd
