#pragma once

#include <filesystem>
#include <string>

namespace fnd {

// A fresh folder of its own below the system's temporary folder, removed with everything in it
// when the object goes, however the work that used it ended.
class TemporaryFolder {
public:
    // The folder is named `prefix` and six random characters. Throws std::runtime_error when it
    // cannot be made.
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace fnd
