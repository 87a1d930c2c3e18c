#pragma once

#include <optional>
#include <string>

namespace media {

/// Checks a sound file before a player is made for it, by its extension: a WAV file must have
/// a valid header, an MP3 file at least one layer III frame; other kinds are left to the player.
class SoundFile {
public:
    /// The playing time in seconds (0 for kinds whose length is not read here), or nothing
    /// with the reason in `error` when the file is missing or cannot be decoded.
    static std::optional<double> probeDuration(const std::string& path, std::string* error = nullptr);
};

} // namespace media
