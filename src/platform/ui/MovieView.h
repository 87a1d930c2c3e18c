#pragma once

#include "platform/media/MoviePlayer.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {

// Shows a movie player's newest picture, scaled to fit the view with its aspect kept, on black (aspect
// fit: the bars stay black). The host paints it on every frame. It holds its player weakly: the screen that
// plays owns the player.
class MovieView : public View {
public:
    explicit MovieView(Rect frame = {});

    void setPlayer(const std::shared_ptr<media::MoviePlayer>& player) { player_ = player; }
    std::shared_ptr<media::MoviePlayer> player() const { return player_.lock(); }
    // The picture to paint now (nullptr without a player or before its first picture).
    std::shared_ptr<const media::CameraFrame> currentPicture() const;
    // Where a picture of `width` × `height` pixels lands in the view's bounds.
    Rect pictureRect(int width, int height) const;

    std::string describe() const override;

private:
    std::weak_ptr<media::MoviePlayer> player_;
};

} // namespace ui
