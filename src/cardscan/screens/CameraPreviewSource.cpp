/*
 * Turns a camera into a callback that hands out its latest frame without copying the pixels.
 */
#include "cardscan/screens/CameraPreviewSource.h"

#include "platform/media/Camera.h"

ui::CameraPreviewView::Source CameraPreviewSource::of(std::weak_ptr<media::Camera> camera)
{
    // Held weakly, so the preview does not keep the camera alive.
    return [camera] {
        auto shown = camera.lock();
        auto frame = shown ? shown->latestFrame() : nullptr;
        if (!frame || frame->isEmpty()) return ui::CameraPreviewView::Frame{};
        // Points at the pixels but shares ownership of the whole frame.
        return ui::CameraPreviewView::Frame{frame->width, frame->height, frame->bytesPerRow,
                                            std::shared_ptr<const std::uint8_t>(frame, frame->pixels.data())};
    };
}
