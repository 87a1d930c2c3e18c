#include "platform/ui/CameraPreviewView.h"

#include "platform/media/Camera.h"
#include "platform/ui/Color.h"

namespace ui {

CameraPreviewView::CameraPreviewView(Rect frame, Source source) : View(frame), source_(std::move(source))
{
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
}

CameraPreviewView::Source CameraPreviewView::sourceOf(std::weak_ptr<media::Camera> camera)
{
    return [camera] {
        auto shown = camera.lock();
        auto frame = shown ? shown->latestFrame() : nullptr;
        if (!frame || frame->isEmpty()) return Frame{};
        return Frame{frame->width, frame->height, frame->bytesPerRow,
                     std::shared_ptr<const std::uint8_t>(frame, frame->pixels.data())};
    };
}

std::string CameraPreviewView::describe() const
{
    const Frame frame = currentFrame();
    return View::describe() + (frame.isEmpty() ? " camera: no picture"
                                               : " camera: " + std::to_string(frame.width) + "x" +
                                                     std::to_string(frame.height));
}

} // namespace ui
