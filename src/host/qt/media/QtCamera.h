#pragma once

#include "platform/media/Camera.h"
#include "platform/media/QrDecoder.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoSink>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace qthost {

// The default video input through QCamera; each picture is converted to premultiplied BGRA
// and handed to the kit on the main run loop, newest only (a picture that arrives while the
// previous one waits replaces it). While QR reading is on, each picture's rectangle of interest is searched for QR
// codes on the thread that converts it; the codes found are reported after the picture that
// carries them, and codes of a replaced picture still arrive. With no camera `startRunning`
// is false.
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
    // What waits for the main loop: the newest picture and the codes read since the last delivery.
    struct Pending {
        std::shared_ptr<const media::CameraFrame> frame;
        std::vector<std::string> codes;
    };
    void deliver(Pending pending);

    media::QrDecoder qrDecoder_;  // used on the converting thread only
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    std::shared_ptr<std::atomic<bool>> posted_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace qthost
