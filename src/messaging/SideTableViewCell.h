#pragma once

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// A row of the messaging hub: icon, title, trailing arrow and a round unread badge.
class SideTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "sideTableViewCell";
    static constexpr double kRowHeight = 48;
    // The row's height on the current device, grown as the side menu's card is.
    static double rowHeight();

    SideTableViewCell();

    ui::ImageView& headerImage() { return *headerImage_; }
    ui::Label& introduceLable() { return *introduceLable_; }
    ui::Button& subImageButton() { return *subImageButton_; }
    ui::Label& unreadLable() { return *unreadLable_; }

    // The badge: below 100 the number in size 14, from 100 "99+" in size 12, shown round with the arrow
    // hidden; 0 hides the badge and shows the arrow.
    void setContent(std::int64_t count);

private:
    std::shared_ptr<ui::ImageView> headerImage_;
    std::shared_ptr<ui::Label> introduceLable_;
    std::shared_ptr<ui::Button> subImageButton_;
    std::shared_ptr<ui::Label> unreadLable_;
};
