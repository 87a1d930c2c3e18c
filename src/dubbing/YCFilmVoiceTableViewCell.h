#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the gallery's menu: the list's picture with its title written over it.
class YCFilmVoiceTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCFilmVoiceTableViewCell";
    // Width over height of the banner pictures (600 by 270).
    static constexpr double kPictureShape = 600.0 / 270;

    YCFilmVoiceTableViewCell();

    ui::ImageView& typeImageView() { return *typeImageView_; }
    const ui::Label& titleLabel() const { return *title_; }
    // Shows the picture (the row is named after it) and the list's title.
    void setContent(const std::string& picture, const std::string& title, double height);

private:
    std::shared_ptr<ui::ImageView> typeImageView_;
    std::shared_ptr<ui::Label> title_;
};
