#pragma once

#include "platform/media/Camera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoSink>
#include <atomic>
#include <memory>

namespace qthost {

// The default video input through QCamera; each picture is converted to premultiplied BGRA
// and handed to the kit on the main run loop, newest only (a picture that arrives while the
// previous one waits replaces it). With no camera `startRunning` is false. No QR decoder
// is built in: `cameraDidReadQrCode` is never sent by this camera.
class QtCamera final : public media::Camera {
public:
    QtCamera();
    ~QtCamera() override;

    bool startRunning() override;
    void stopRunning() override;
    bool isRunning() const override { return running_; }

private:
    void take(const QVideoFrame& frame);
    void fail(const QString& error);

    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession session_;
    QVideoSink sink_;
    bool running_ = false;
    std::shared_ptr<std::shared_ptr<const media::CameraFrame>> pending_;
    std::shared_ptr<std::atomic<bool>> posted_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace qthost
