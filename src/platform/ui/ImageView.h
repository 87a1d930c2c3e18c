#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <optional>

namespace ui {

// Shows a picture, scaled by the view's content mode; the highlighted picture while highlighted.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}, std::optional<Image> image = std::nullopt);

    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image) { image_ = std::move(image); }
    const std::optional<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::optional<Image> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The picture on show now.
    const std::optional<Image>& currentImage() const;

    Size sizeThatFits(Size) const override;
    std::string describe() const override;

private:
    std::optional<Image> image_;
    std::optional<Image> highlightedImage_;
    bool highlighted_ = false;
};

} // namespace ui
