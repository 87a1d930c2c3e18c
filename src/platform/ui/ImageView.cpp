/*
 * Chooses between a normal and a highlighted picture for display, and takes its fitting size from
 * the shared ImageCatalog.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/ImageCatalog.h"

namespace ui {

ImageView::ImageView(Rect frame, std::optional<Image> image) : View(frame), image_(std::move(image))
{
    setUserInteractionEnabled(false);
}

const std::optional<Image>& ImageView::currentImage() const
{
    // Without a highlighted picture, the normal one stays on show.
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

// Measures the normal picture even while highlighted, so highlighting leaves the fitting size
// alone.
Size ImageView::sizeThatFits(Size) const { return image_ ? ImageCatalog::shared().sizeOf(*image_) : Size{}; }

std::string ImageView::describe() const
{
    const auto& img = currentImage();
    return "ImageView" + (img ? " \"" + (img->name.empty() ? img->path : img->name) + "\"" : std::string());
}

} // namespace ui
