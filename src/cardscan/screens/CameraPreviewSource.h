#pragma once

#include "platform/ui/CameraPreviewView.h"

#include <memory>

namespace media {
class Camera;
}

// What a camera screen's preview paints: the camera's newest picture, kept alive while it is painted.
class CameraPreviewSource {
public:
    static ui::CameraPreviewView::Source of(std::weak_ptr<media::Camera> camera);
};
