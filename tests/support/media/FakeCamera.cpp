/*
 * Shows picture files one after another as a chain of run loop tasks: starting posts the first
 * shot without delay, and each shot shown posts the next. Stopping cancels the pending task, whose
 * id is kept in `task_`.
 */
#include "support/media/FakeCamera.h"

#include "platform/media/FrameDecoder.h"

#include <algorithm>

namespace media {

FakeCamera::FakeCamera(std::vector<FakeShot> shots, double frameInterval, std::shared_ptr<fnd::RunLoop> loop)
    : shots_(std::move(shots)), frameInterval_(frameInterval), loop_(loop)
{
}

FakeCamera::~FakeCamera()
{
    stopRunning();
}

bool FakeCamera::startRunning()
{
    if (running_)
        return true;
    if (shots_.empty() || !loop_.lock())
        return false;
    running_ = true;
    next_ = 0;
    scheduleNext(0.0);
    return true;
}

void FakeCamera::stopRunning()
{
    running_ = false;
    fnd::RunLoop::cancelPending(loop_, task_);
}

void FakeCamera::scheduleNext(double delay)
{
    auto loop = loop_.lock();
    if (!loop)
        return;
    std::weak_ptr<Camera> weak = weak_from_this();
    task_ = loop->postAfter(fnd::seconds(delay), [weak] {
        if (auto self = std::static_pointer_cast<FakeCamera>(weak.lock())) {
            self->task_ = 0;
            self->showNext();
        }
    });
}

void FakeCamera::showNext()
{
    // Two shots are shown as 0, 1, 1, 1 and so on; the last file is decoded anew each time.
    const FakeShot& shot = shots_[std::min(next_, shots_.size() - 1)];
    ++next_;
    auto frame = FrameDecoder::decodeFile(shot.imagePath);
    if (!frame) {
        stopRunning();
        deliverFailure("cannot decode " + shot.imagePath);
        return;
    }
    auto shown = std::make_shared<const CameraFrame>(std::move(*frame));
    deliverFrame(shown);
    // Whoever receives the frame may have stopped the camera meanwhile.
    if (running_ && readsQrCodes())
        deliverQrCodes(readQrCodes(qrDecoder_, *shown));
    // A receiver that stopped and restarted the camera has already posted a task; another would
    // start a second chain.
    if (running_ && task_ == 0)
        scheduleNext(frameInterval_);
}

} // namespace media
