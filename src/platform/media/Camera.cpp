/*
 * Shares the newest frame and the rectangle of interest between threads under one mutex, and
 * passes frames, QR texts and failures to the delegate. Each delivery holds a strong reference to
 * the camera, so a delegate may release it during the call.
 */
#include "platform/media/Camera.h"

#include "platform/media/QrDecoder.h"

namespace media {

std::shared_ptr<const CameraFrame> Camera::latestFrame() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

void Camera::setRectOfInterest(NormalisedRect rect)
{
    std::lock_guard lock(mutex_);
    rectOfInterest_ = rect;
}

NormalisedRect Camera::rectOfInterest() const
{
    std::lock_guard lock(mutex_);
    return rectOfInterest_;
}

std::vector<std::string> Camera::readQrCodes(QrDecoder& decoder, const CameraFrame& frame) const
{
    return decoder.decode(frame, rectOfInterest());
}

void Camera::deliverFrame(std::shared_ptr<const CameraFrame> frame)
{
    {
        // The lock ends before the delegate is called, as a delegate calling `latestFrame()` would
        // otherwise lock the same mutex twice.
        std::lock_guard lock(mutex_);
        latest_ = frame;
    }
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->cameraDidOutputFrame(*this, frame);
}

void Camera::deliverQrCodes(const std::vector<std::string>& texts)
{
    auto self = shared_from_this();
    for (const auto& text : texts) {
        // Checked anew for each text, since the previous call may have stopped the camera or
        // replaced the delegate.
        auto delegate = delegate_.lock();
        if (!delegate || !isRunning() || !readsQrCodes())
            return;
        delegate->cameraDidReadQrCode(*this, text);
    }
}

void Camera::deliverFailure(const std::string& error)
{
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->cameraDidFail(*this, error);
}

} // namespace media
