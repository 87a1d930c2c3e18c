#pragma once

#include "platform/media/CameraFrame.h"

#include <memory>
#include <string>

namespace media {

class Camera;

/// Events of a `Camera`, on the main run loop. All optional.
class CameraDelegate {
public:
    virtual ~CameraDelegate() = default;
    /// A new picture; it is also the camera's `latestFrame()`.
    virtual void cameraDidOutputFrame(Camera& /*camera*/, const std::shared_ptr<const CameraFrame>& /*frame*/) {}
    /// A QR code was read in the picture.
    virtual void cameraDidReadQrCode(Camera& /*camera*/, const std::string& /*text*/) {}
    /// The device failed while running; the camera has stopped.
    virtual void cameraDidFail(Camera& /*camera*/, const std::string& /*error*/) {}
};

} // namespace media
