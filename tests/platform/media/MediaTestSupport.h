#pragma once

#include "platform/media/PcmAudio.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace media::test {

/// A sine tone of `seconds` at `rate` Hz with the given channel count.
PcmAudio tone(int rate, int channels, double seconds, double hz = 440.0, double amplitude = 0.5);

/// A fresh temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Runs a shell command; true when it exits with 0.
bool run(const std::string& command);

} // namespace media::test
