/*
 * Finds, opens and creates records whose number is their file name. The folder itself is the only
 * index: numbers lists it, highest takes the last entry, and keep starts from a number the caller
 * chose and moves on when that one is taken. Opening checks type and size before any content is
 * read.
 */
#include "schoolserver/NumberedRecords.h"

#include "platform/foundation/Configuration.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

// The N of `name` when it is "N" + `suffix` with N a decimal number without leading zeros.
std::optional<std::uint64_t> numberOf(const std::string& name, const std::string& suffix)
{
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string_view digits(name.data(), name.size() - suffix.size());
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Overflow sets the error, and "12a.json" stops short of the end. "012.json" is refused so
    // that one number has one spelling, and "0.json" so that 0 can mean no records in highest.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '0')
        return std::nullopt;
    return number;
}

}  // namespace

std::uintmax_t NumberedRecords::configuredReadLimit()
{
    const std::int64_t limit = fnd::Configuration::shared()->integer("schoolServer.recordReadLimit",
                                                                     static_cast<std::int64_t>(kDefaultReadLimit));
    // Zero or a negative setting falls back to the default; cast to unsigned, a negative one would
    // become a huge limit.
    return limit <= 0 ? kDefaultReadLimit : static_cast<std::uintmax_t>(limit);
}

std::vector<std::uint64_t> NumberedRecords::numbers(const fs::path& folder, const std::vector<std::string>& suffixes)
{
    std::vector<std::uint64_t> found;
    std::error_code ec;
    // A missing folder gives an empty list instead of an exception, and an error midway ends the
    // listing with what was found so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        for (const std::string& suffix : suffixes)
            if (const auto number = numberOf(it->path().filename().string(), suffix))
                found.push_back(*number);
    // "2.json" and "2.zip" both yield 2, so duplicates are expected; unique only removes
    // neighbours, hence the sort first.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::uint64_t NumberedRecords::highest(const fs::path& folder, const std::vector<std::string>& suffixes)
{
    const std::vector<std::uint64_t> found = numbers(folder, suffixes);
    return found.empty() ? 0 : found.back();
}

std::optional<std::ifstream> NumberedRecords::open(const fs::path& file, std::uintmax_t limit, const Log& log)
{
    std::error_code ec;
    const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
    // symlink_status does not follow links, so a symbolic link is set aside too, as is a pipe,
    // which could block on opening.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
        log(name + " is no file: set aside unread");
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > limit) {
        log(name + (ec ? " cannot be measured" : " holds " + std::to_string(size) + " bytes, past the " +
                                                     std::to_string(limit) + " a record may hold") +
            ": set aside unread");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log(name + " cannot be opened: set aside unread");
        return std::nullopt;
    }
    return in;
}

std::optional<std::uint64_t> NumberedRecords::keep(std::uint64_t first, const Create& create)
{
    for (std::uint64_t number = first; number < first + kTries; ++number) {
        // Cleared so that an EEXIST left by an earlier call is not taken for this one's: only a
        // taken number moves on to the next, and other failures end the search.
        errno = 0;
        if (create(number))
            return number;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace schoolserver
