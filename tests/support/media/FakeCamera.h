#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/Camera.h"
#include "platform/media/QrDecoder.h"

#include <string>
#include <vector>

namespace media {

/// One picture the fake camera shows: a PNG or JPEG file.
struct FakeShot {
    std::string imagePath;
};

/// A camera that shows picture files: while running it hands over the next shot every
/// `frameInterval` seconds of the run loop's clock, staying on the last one, and reports the
/// QR codes read in its rectangle of interest while QR reading is on. A file that cannot be decoded stops the camera
/// with a failure.
/// Without shots it behaves as a machine without a camera. Made by `FakeMediaDevices`.
class FakeCamera final : public Camera {
public:
    FakeCamera(std::vector<FakeShot> shots, double frameInterval, std::shared_ptr<fnd::RunLoop> loop);
    ~FakeCamera() override;

    bool startRunning() override;
    void stopRunning() override;
    bool isRunning() const override { return running_; }

private:
    void scheduleNext(double delay);
    void showNext();

    const std::vector<FakeShot> shots_;
    const double frameInterval_;
    std::weak_ptr<fnd::RunLoop> loop_;
    bool running_ = false;
    std::size_t next_ = 0;
    fnd::RunLoop::TaskId task_ = 0;
    QrDecoder qrDecoder_;
};

} // namespace media
