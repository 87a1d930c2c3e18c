/*
 * Decides whether an installed version may go on running. Versions are split into numbers and
 * compared from the left, and the gate combines that order with an exact text match against the
 * allowed list.
 */
#include "shell/VersionComparison.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <vector>

namespace {

std::vector<std::int64_t> components(const std::string& version)
{
    std::vector<std::int64_t> numbers;
    std::istringstream parts(version);
    std::string part;
    while (std::getline(parts, part, '.')) {
        std::int64_t number = 0;
        // Stops at the first non-digit, so "3b2" reads as 3. The limit of 18 digits keeps the
        // value within 64 bits; later digits are ignored.
        for (std::size_t i = 0; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])) && i < 18; ++i)
            number = number * 10 + (part[i] - '0');
        numbers.push_back(number);
    }
    return numbers;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

int VersionComparison::compare(const std::string& a, const std::string& b)
{
    const auto x = components(a), y = components(b);
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        // A missing component counts as 0, so 2.3 against 2.3.1 compares 0 with 1 and gives -1.
        const std::int64_t p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

bool VersionComparison::isOlder(const std::string& installed, const std::string& latest)
{
    return compare(installed, latest) < 0;
}

bool VersionComparison::isListed(const std::string& version, const std::string& list)
{
    std::istringstream entries(list);
    std::string entry;
    // The match is on text, not on numbers: an entry "2.3.0" does not list version "2.3".
    while (std::getline(entries, entry, ','))
        if (trimmed(entry) == version) return true;
    return false;
}

bool VersionComparison::mustUpdate(const std::string& installed, const std::optional<std::string>& lastVersion,
                                   const std::optional<std::string>& allow)
{
    if (!lastVersion || !allow) return false;
    return isOlder(installed, *lastVersion) && !isListed(installed, *allow);
}
