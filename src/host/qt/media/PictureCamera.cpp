/*
 * Feeds decoded pictures to the camera's receivers through a chain of timed tasks on the main run
 * loop: startRunning() posts the first, and showNext() delivers a picture and posts the next.
 * task_ holds the waiting task and is 0 while one runs.
 */
#include "host/qt/media/PictureCamera.h"

#include "platform/media/FrameDecoder.h"

#include <algorithm>

namespace qthost {

// One failure discards the pictures already read. `error` must not be null.
std::optional<PictureCamera::Pictures> PictureCamera::read(const std::vector<std::string>& paths, std::string* error)
{
    Pictures pictures;
    for (const auto& path : paths) {
        auto frame = media::FrameDecoder::decodeFile(path);
        if (!frame) {
            *error = "cannot decode the picture " + path;
            return std::nullopt;
        }
        pictures.push_back(std::make_shared<const media::CameraFrame>(std::move(*frame)));
    }
    return pictures;
}

PictureCamera::PictureCamera(Pictures pictures) : pictures_(std::move(pictures)) {}

PictureCamera::~PictureCamera() { stopRunning(); }

void PictureCamera::show(Pictures pictures)
{
    pictures_ = std::move(pictures);
    next_ = 0;
}

bool PictureCamera::startRunning()
{
    if (running_) return true;
    if (pictures_.empty()) return false;
    running_ = true;
    next_ = 0;
    // Even the first picture goes through the run loop, so it arrives after startRunning() has
    // returned.
    scheduleNext(0);
    return true;
}

void PictureCamera::stopRunning()
{
    running_ = false;
    fnd::RunLoop::cancelPending(fnd::RunLoop::main(), task_);
}

void PictureCamera::scheduleNext(double delay)
{
    std::weak_ptr<Camera> weak = weak_from_this();
    task_ = fnd::RunLoop::main()->postAfter(fnd::seconds(delay), [weak] {
        if (auto self = std::static_pointer_cast<PictureCamera>(weak.lock())) {
            self->task_ = 0;
            self->showNext();
        }
    });
}

void PictureCamera::showNext()
{
    if (pictures_.empty()) return stopRunning();
    // Three pictures give the indices 0, 1, 2, 2 and so on. The shared pointer is copied so that
    // show() during delivery cannot free the picture.
    const auto picture = pictures_[std::min(next_, pictures_.size() - 1)];
    ++next_;
    deliverFrame(picture);
    if (running_ && readsQrCodes()) deliverQrCodes(readQrCodes(qrDecoder_, *picture));
    // If a receiver stopped and restarted the camera during delivery, a task is already waiting; a
    // second would start a parallel chain.
    if (running_ && task_ == 0) scheduleNext(kFrameInterval);
}

} // namespace qthost
