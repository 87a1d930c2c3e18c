#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The gallery's title bar: a back button, the title, and a right button that refreshes (when it shows a
// picture) or confirms (when it has a title). Each raises its routed event without user info.
class YCTitleHeadView : public ui::View {
public:
    explicit YCTitleHeadView(ui::Rect frame);

    ui::Button& backButton() { return *back_; }
    ui::Button& rightButton() { return *right_; }
    ui::Label& titleLabel() { return *title_; }

    // The looks every gallery bar shares, this one and the tablet lists' own: the title's type (bold 18 on a
    // phone, 32 on a tablet) and the refresh picture at its one size (28 points on a phone, 40 on a tablet,
    // drawn from pictures of twice as many pixels).
    static ui::Font titleFont();
    static ui::Image refreshPicture();

    void setTitle(const std::string& title);
    // The right button refreshes, showing the refresh picture.
    void showRefresh();
    void setSureTitle(const std::string& title);

    void back();
    void refresh();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> back_, right_;
    std::shared_ptr<ui::Label> title_;
};
