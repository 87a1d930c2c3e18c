#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace media {
class Camera;
}

namespace ui {

// Shows the camera's newest picture with the picture's aspect kept: filling the view (the overflow is cut off),
// or whole inside it when the content mode is AspectFit; painted by the host on every frame. Black until the
// source gives a picture.
class CameraPreviewView : public View {
public:
    // One camera picture: B, G, R, A bytes a pixel (premultiplied), rows of `bytesPerRow` bytes, top first.
    struct Frame {
        int width = 0;
        int height = 0;
        int bytesPerRow = 0;
        std::shared_ptr<const std::uint8_t> bgra;

        bool isEmpty() const { return width <= 0 || height <= 0 || !bgra; }
    };
    using Source = std::function<Frame()>;

    explicit CameraPreviewView(Rect frame = {}, Source source = {});
    // A source showing the camera's newest picture, kept alive while it is painted; empty once the camera is gone.
    static Source sourceOf(std::weak_ptr<media::Camera> camera);

    void setSource(Source source) { source_ = std::move(source); }
    // The picture to show now (empty without a source or before the first picture).
    Frame currentFrame() const { return source_ ? source_() : Frame{}; }
    // Where a picture of `width` by `height` pixels is drawn in the view's bounds (centred, filling or fitting).
    Rect pictureRect(int width, int height) const;

    std::string describe() const override;

private:
    Source source_;
};

} // namespace ui
