/*
 * Fetches the current picture of a player it does not own and computes where that picture fits in
 * the view.
 */
#include "platform/ui/MovieView.h"

#include "platform/ui/Color.h"

#include <algorithm>

namespace ui {

MovieView::MovieView(Rect frame) : View(frame)
{
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
}

std::shared_ptr<const media::CameraFrame> MovieView::currentPicture() const
{
    // The weak reference yields null once the player is gone, which reads as no picture.
    auto player = player_.lock();
    return player ? player->currentPicture() : nullptr;
}

Rect MovieView::pictureRect(int width, int height) const
{
    const Size box = bounds().size;
    if (width <= 0 || height <= 0)
        return {};
    // The smaller ratio fits the whole picture: 1920 by 1080 in 320 by 568 scales by 1/6 to 320 by
    // 180, placed at y 194.
    const double scale = std::min(box.width / width, box.height / height);
    const double w = width * scale, h = height * scale;
    return {(box.width - w) / 2, (box.height - h) / 2, w, h};
}

std::string MovieView::describe() const
{
    const auto picture = currentPicture();
    return View::describe() + (picture && !picture->isEmpty()
                                   ? " movie: " + std::to_string(picture->width) + "x" + std::to_string(picture->height)
                                   : " movie: no picture");
}

} // namespace ui
