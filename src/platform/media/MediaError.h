#pragma once

#include <stdexcept>
#include <string>

namespace media {

/// A media file that cannot be read, written or encoded; `what()` says why.
class MediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace media
