#include "platform/foundation/DamagedFiles.h"

namespace fnd {

namespace fs = std::filesystem;

fs::path DamagedFiles::place(const fs::path& file, int n) {
    return file.string() + ".damaged" + (n == 0 ? std::string() : "." + std::to_string(n));
}

fs::path DamagedFiles::setAside(const fs::path& file) {
    std::error_code ec;
    int free = 0;
    while (free <= kNumbered && fs::exists(fs::symlink_status(place(file, free), ec))) ++free;
    if (free > kNumbered) {
        // Every place is taken: drop the oldest numbered copy and move the others down.
        fs::remove(place(file, 1), ec);
        for (int n = 2; n <= kNumbered; ++n) fs::rename(place(file, n), place(file, n - 1), ec);
        free = kNumbered;
    }
    fs::rename(file, place(file, free), ec);
    return ec ? fs::path() : place(file, free);
}

} // namespace fnd
