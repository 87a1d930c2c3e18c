#pragma once

#include "platform/media/CameraFrame.h"

#include <QVideoFrame>

#include <memory>

namespace qthost {

// A picture of a video sink as B, G, R, A bytes (premultiplied), or nullptr when it cannot be mapped.
std::shared_ptr<const media::CameraFrame> toBgra(const QVideoFrame& video);

} // namespace qthost
