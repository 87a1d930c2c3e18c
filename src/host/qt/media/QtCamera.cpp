/*
 * Passes pictures from the default camera to the main run loop. take() converts each frame and
 * reads its QR codes on the thread that signals it, then leaves the result in pending_; a posted
 * step empties pending_ and delivers it. posted_ keeps that to one waiting step, however many
 * frames come in.
 */
#include "host/qt/media/QtCamera.h"

#include "host/qt/media/PostToMain.h"
#include "host/qt/media/VideoFrameBgra.h"

#include <QMediaDevices>
#include <iterator>
#include <mutex>
#include <utility>

namespace qthost {

namespace {

// One mutex serves all QtCamera objects and guards the contents of pending_.
std::mutex& pendingMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

QtCamera::QtCamera()
{
    session_.setVideoSink(&sink_);
    // The sink may signal on the backend's thread: convert there, deliver on the main loop.
    QObject::connect(&sink_, &QVideoSink::videoFrameChanged, [this](const QVideoFrame& frame) { take(frame); });
}

QtCamera::~QtCamera()
{
    sink_.disconnect();
    stopRunning();
}

bool QtCamera::startRunning()
{
    if (running_)
        return true;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return false;
    camera_ = std::make_unique<QCamera>(device);
    QObject::connect(camera_.get(), &QCamera::errorOccurred,
                     [this](QCamera::Error, const QString& error) { fail(error); });
    session_.setCamera(camera_.get());
    camera_->start();
    running_ = camera_->error() == QCamera::NoError;
    // A failed start runs the normal stop, which also detaches and frees the camera object just
    // made.
    if (!running_)
        stopRunning();
    return running_;
}

void QtCamera::stopRunning()
{
    running_ = false;
    if (!camera_)
        return;
    camera_->disconnect();
    camera_->stop();
    // The session is told to let go of the camera before the object is destroyed.
    session_.setCamera(nullptr);
    camera_.reset();
}

void QtCamera::take(const QVideoFrame& video)
{
    auto frame = toBgra(video);
    if (!frame)
        return;
    // Done before taking the lock, so that a slow search does not hold up the main thread.
    auto codes = readsQrCodes() ? readQrCodes(qrDecoder_, *frame) : std::vector<std::string>{};
    {
        std::lock_guard lock(pendingMutex());
        pending_->frame = std::move(frame);
        pending_->codes.insert(pending_->codes.end(), std::make_move_iterator(codes.begin()),
                               std::make_move_iterator(codes.end()));
    }
    auto self = std::static_pointer_cast<QtCamera>(weak_from_this().lock());
    // If three frames arrive before the main loop runs, one step is posted; it delivers the third
    // picture with the codes of all three.
    if (!self || posted_->exchange(true))
        return;  // gone, or the waiting delivery takes the newest picture
    postToMain(self, [](QtCamera& camera) {
        Pending newest;
        {
            std::lock_guard lock(pendingMutex());
            newest = std::exchange(*camera.pending_, Pending{});
        }
        camera.posted_->store(false);
        camera.deliver(std::move(newest));
    });
}

void QtCamera::deliver(Pending pending)
{
    // A picture still waiting when the camera was stopped is dropped.
    if (running_ && pending.frame)
        deliverFrame(std::move(pending.frame));
    deliverQrCodes(pending.codes);
}

void QtCamera::fail(const QString& error)
{
    // stopRunning() destroys the QCamera that sent this signal, so it has to wait until the signal
    // has returned.
    postToMain(std::static_pointer_cast<QtCamera>(shared_from_this()), [message = error.toStdString()](QtCamera& c) {
        c.stopRunning();
        c.deliverFailure(message);
    });
}

} // namespace qthost
