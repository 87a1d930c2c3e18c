#pragma once

#include "platform/media/CameraDelegate.h"
#include "platform/media/NormalisedRect.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace media {

class QrDecoder;

/// The video camera: BGRA pictures handed over asynchronously, the newest kept, and the
/// text of QR codes seen in them while QR reading is on. Made by `MediaDevices::camera`.
/// Start, stop and the delegate calls belong to the main thread; `latestFrame` and
/// `readsQrCodes` may be read from any thread.
class Camera : public std::enable_shared_from_this<Camera> {
public:
    virtual ~Camera() = default;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void setDelegate(std::weak_ptr<CameraDelegate> delegate) { delegate_ = std::move(delegate); }

    /// False (and nothing delivered) when there is no camera or it cannot be opened.
    virtual bool startRunning() = 0;
    virtual void stopRunning() = 0;
    virtual bool isRunning() const = 0;
    /// The newest picture, or nullptr before the first one.
    std::shared_ptr<const CameraFrame> latestFrame() const;

    /// Off at first. While on, every picture is searched for QR codes and each code found is
    /// reported after its picture, once for every picture it is seen in.
    void setReadsQrCodes(bool on) { readsQrCodes_ = on; }
    bool readsQrCodes() const { return readsQrCodes_; }
    /// The part of each picture searched for QR codes; the whole picture at first. Codes outside it
    /// are not reported.
    void setRectOfInterest(NormalisedRect rect);
    NormalisedRect rectOfInterest() const;

protected:
    Camera() = default;
    /// For implementations, on the main thread: keep the frame and tell the delegate.
    void deliverFrame(std::shared_ptr<const CameraFrame> frame);
    /// Tells the delegate of each text in turn, stopping when the camera stops or the reading
    /// is switched off.
    void deliverQrCodes(const std::vector<std::string>& texts);
    void deliverFailure(const std::string& error);
    /// For implementations, on any thread: the QR codes inside the rectangle of interest of a picture.
    std::vector<std::string> readQrCodes(QrDecoder& decoder, const CameraFrame& frame) const;

private:
    std::weak_ptr<CameraDelegate> delegate_;
    mutable std::mutex mutex_;
    std::shared_ptr<const CameraFrame> latest_;
    std::atomic<bool> readsQrCodes_ = false;
    NormalisedRect rectOfInterest_;  // guarded by mutex_
};

} // namespace media
