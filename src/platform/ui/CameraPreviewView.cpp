#include "platform/ui/CameraPreviewView.h"

#include "platform/ui/Color.h"

namespace ui {

CameraPreviewView::CameraPreviewView(Rect frame, Source source) : View(frame), source_(std::move(source))
{
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
}

std::string CameraPreviewView::describe() const
{
    const Frame frame = currentFrame();
    return View::describe() + (frame.isEmpty() ? " camera: no picture"
                                               : " camera: " + std::to_string(frame.width) + "x" +
                                                     std::to_string(frame.height));
}

} // namespace ui
