#pragma once

#include "platform/media/CameraFrame.h"

#include <string>

namespace media {

/// Encodes a camera frame as a PNG picture, the counterpart of `FrameDecoder`.
class FrameEncoder {
public:
    /// The PNG bytes of the frame (straight alpha, opaque where the frame is); empty for an empty frame or one
    /// whose pixels do not fill its rows.
    static std::string png(const CameraFrame& frame);
};

} // namespace media
