#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <string>

// A screen's own title bar in place of the navigation bar: a picture across its width, a square back button
// with its own picture on the left (its tap runs `back`) and the title centred in white.
class PictureTitleBar : public ui::ImageView {
public:
    struct Style {
        std::string picture;
        std::string backPicture;
        ui::Font titleFont;
    };

    PictureTitleBar(ui::Rect frame, const Style& style, std::function<void()> back);

    ui::Label& titleLabel() { return *title_; }
    ui::Button& backButton() { return *back_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> back_;
    std::shared_ptr<ui::Label> title_;
};
