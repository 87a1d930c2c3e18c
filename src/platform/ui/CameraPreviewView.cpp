/*
 * Fetches the current picture from a source function on request and works out where it lies in the
 * view, storing no picture itself.
 */
#include "platform/ui/CameraPreviewView.h"

#include "platform/media/Camera.h"
#include "platform/ui/Color.h"

#include <algorithm>

namespace ui {

CameraPreviewView::CameraPreviewView(Rect frame, Source source) : View(frame), source_(std::move(source))
{
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
    setContentMode(ContentMode::AspectFill);
}

Rect CameraPreviewView::pictureRect(int width, int height) const
{
    const Size box = bounds().size;
    if (width <= 0 || height <= 0) return {};
    const double across = box.width / width, down = box.height / height;
    // The larger ratio fills, the smaller fits. For a 400x400 picture in a 100x200 view the ratios
    // are 0.25 and 0.5: filling gives 200x200 at x = -50, fitting gives 100x100 at y = 50.
    const double scale = contentMode() == ContentMode::AspectFit ? std::min(across, down) : std::max(across, down);
    const double w = width * scale, h = height * scale;
    return {(box.width - w) / 2, (box.height - h) / 2, w, h};
}

CameraPreviewView::Source CameraPreviewView::sourceOf(std::weak_ptr<media::Camera> camera)
{
    // The weak pointer keeps the view from prolonging the camera's life.
    return [camera] {
        auto shown = camera.lock();
        auto frame = shown ? shown->latestFrame() : nullptr;
        if (!frame || frame->isEmpty()) return Frame{};
        // Points at the pixels but shares ownership of the whole frame, so the bytes outlive the
        // camera's next picture.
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
