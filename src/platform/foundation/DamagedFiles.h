#pragma once

#include <filesystem>

namespace fnd {

// Sets damaged files aside without losing an earlier one: the first as "NAME.damaged", later ones
// as "NAME.damaged.1", "NAME.damaged.2" and on (the next free number). At most `kNumbered`
// numbered copies are kept: when all are taken the oldest numbered one goes and the others move
// down one number, so the first damaged file and the latest ones stay.
class DamagedFiles {
public:
    static constexpr int kNumbered = 5;

    // Renames `file` to its place aside and returns that place (empty when the rename failed).
    static std::filesystem::path setAside(const std::filesystem::path& file);
    // The name of the n-th place aside: 0 is "NAME.damaged", n > 0 "NAME.damaged.n".
    static std::filesystem::path place(const std::filesystem::path& file, int n);
};

} // namespace fnd
