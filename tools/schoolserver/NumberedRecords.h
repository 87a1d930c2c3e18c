#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace schoolserver {

/// The numbered records a site keeps in a folder of its own ("1.json", "2.json"... and files beside them, such as
/// "2.zip"; or numbered folders). A new record takes the number after the highest on disk, whatever gaps lie
/// below it, and is created exclusively, never over what is there. Reading them back at the start skips, with a
/// log line, a record that cannot be read (a folder, a file without permission) or is larger than the configured
/// bound ("schoolServer.recordReadLimit", in bytes): such a record is set aside unread where it lies, keeps its
/// number, and never stops the server.
class NumberedRecords {
public:
    using Log = std::function<void(const std::string& line)>;
    /// Writes record `number`; false when it cannot, with `errno` EEXIST when the number is taken on disk.
    using Create = std::function<bool(std::uint64_t number)>;

    static constexpr std::uintmax_t kDefaultReadLimit = 1u << 20;
    /// How many numbers a keep tries past the first when each is found taken.
    static constexpr int kTries = 1000;

    /// The bound of the shared configuration.
    static std::uintmax_t configuredReadLimit();

    /// The numbers N of the entries "N" + `suffix` in `folder` (for any of `suffixes`), ascending, each once.
    static std::vector<std::uint64_t> numbers(const std::filesystem::path& folder,
                                              const std::vector<std::string>& suffixes);
    /// The highest of `numbers`, 0 for none.
    static std::uint64_t highest(const std::filesystem::path& folder, const std::vector<std::string>& suffixes);
    /// The record `file` opened for reading, or nothing (told to `log`) when it cannot be read or passes `limit`.
    static std::optional<std::ifstream> open(const std::filesystem::path& file, std::uintmax_t limit, const Log& log);
    /// Creates the record numbered `first` or, when that number is taken, the next free one after it: the
    /// number kept, or nothing when it could not be written.
    static std::optional<std::uint64_t> keep(std::uint64_t first, const Create& create);
};

}  // namespace schoolserver
