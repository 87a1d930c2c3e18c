#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <optional>
#include <string>

// Pictures of a paper's rows: a text names a picture when the whole of it is digits and ".png" or ".jpg", and
// the picture is read only from the current paper's folder Documents/<currentExamId>/.
class YCExamPictures {
public:
    static bool isPicturePath(const std::string& text);
    // The picture file of the name, or nothing when the name is no picture name, the current exam id is no
    // plain path component, or the file is missing.
    static std::optional<ui::Image> getImage(const std::string& name);
    // The picture redrawn at exactly `size`.
    static ui::Image OriginImage(const ui::Image& image, ui::Size size);
};
