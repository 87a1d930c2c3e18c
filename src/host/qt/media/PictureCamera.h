#pragma once

#include "platform/media/Camera.h"
#include "platform/media/CameraFrame.h"
#include "platform/media/QrDecoder.h"
#include "platform/foundation/RunLoop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qthost {

// A camera that shows pictures held in memory, as a person holds pictures up to it: while running it hands
// over the next picture every 0.1 s of the main run loop's clock, staying on the last, and reports the QR
// codes read in each while QR reading is on. New pictures take over from the next frame on.
class PictureCamera final : public media::Camera {
public:
    using Pictures = std::vector<std::shared_ptr<const media::CameraFrame>>;
    static constexpr double kFrameInterval = 0.1;

    // The pictures of the files, each read once; nothing (and the file in `error`) when one does not decode.
    static std::optional<Pictures> read(const std::vector<std::string>& paths, std::string* error);

    explicit PictureCamera(Pictures pictures);
    ~PictureCamera() override;

    // Shows these pictures from the next frame on, from the first.
    void show(Pictures pictures);

    bool startRunning() override;
    void stopRunning() override;
    bool isRunning() const override { return running_; }

private:
    void scheduleNext(double delay);
    void showNext();

    Pictures pictures_;
    std::size_t next_ = 0;
    bool running_ = false;
    fnd::RunLoop::TaskId task_ = 0;
    media::QrDecoder qrDecoder_;
};

} // namespace qthost
