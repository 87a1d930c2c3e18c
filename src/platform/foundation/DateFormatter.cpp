/*
 * Writes and reads date texts by walking a pattern field by field, a field being a run of one
 * letter. Both directions pick the component through fieldOf and rely on Calendar to turn a date
 * into components or back. The 12-hour field is held apart from the 24-hour one, because no
 * pattern letter tells morning from afternoon. An afternoon time written with "hh" therefore reads
 * back as a morning one.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/Calendar.h"

#include <cctype>

namespace fnd {
namespace {

// Length of the run of `letter` starting at `i`.
size_t runLength(std::string_view pattern, size_t i) {
    size_t n = 1;
    while (i + n < pattern.size() && pattern[i + n] == pattern[i]) ++n;
    return n;
}

std::string padded(int value, size_t width) {
    std::string digits = std::to_string(value);
    while (digits.size() < width) digits.insert(digits.begin(), '0');
    return digits;
}

bool isField(char c) { return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'h' || c == 'm' || c == 's'; }

int* fieldOf(char letter, DateComponents& c, int& hour12) {
    switch (letter) {
    case 'y': return &c.year;
    case 'M': return &c.month;
    case 'd': return &c.day;
    case 'H': return &c.hour;
    case 'h': return &hour12;
    case 'm': return &c.minute;
    default: return &c.second;
    }
}

} // namespace

std::string DateFormatter::format(const Date& date, std::string_view pattern) {
    DateComponents c = Calendar::components(date);
    // Hours 0 and 12 both show as 12, and 15 shows as 3.
    int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        if (!isField(pattern[i])) {
            out += pattern[i++];
            continue;
        }
        size_t n = runLength(pattern, i);
        out += padded(*fieldOf(pattern[i], c, hour12), n == 1 ? 1 : n);
        i += n;
    }
    return out;
}

std::optional<Date> DateFormatter::parse(std::string_view text, std::string_view pattern) {
    DateComponents c;
    // -1 marks that the pattern held no 'h' field, so c.hour stands as read.
    int hour12 = -1;
    size_t t = 0;
    for (size_t i = 0; i < pattern.size();) {
        if (!isField(pattern[i])) {
            if (t >= text.size() || text[t] != pattern[i]) return std::nullopt;
            ++t, ++i;
            continue;
        }
        size_t n = runLength(pattern, i);
        // The cap, not the run length, ends a number where no separator follows: "20240131" under
        // "yyyyMMdd" splits into 2024, 01 and 31.
        const size_t maxDigits = pattern[i] == 'y' ? 4 : 2;
        size_t digits = 0;
        int value = 0;
        while (t < text.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text[t]))) {
            value = value * 10 + (text[t++] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        *fieldOf(pattern[i], c, hour12) = value;
        i += n;
    }
    if (t != text.size()) return std::nullopt;
    if (hour12 >= 0) {
        if (hour12 < 1 || hour12 > 12) return std::nullopt;
        // 12 becomes 0 and 1 to 11 stay; this also overrides an 'H' field in the same pattern.
        c.hour = hour12 % 12;
    }
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour > 23 || c.minute > 59 || c.second > 59)
        return std::nullopt;
    auto date = Calendar::date(c);
    if (!date) return std::nullopt;
    DateComponents back = Calendar::components(*date);
    if (back.day != c.day || back.month != c.month) return std::nullopt; // 31 April and the like
    return date;
}

} // namespace fnd
