#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// One kept result: the picture of its kind, book and lesson names, the time, and at the right the score with
// the upload state over a background picture; a grey line on the row's last point.
class ResultCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "ResultCellIdentifier";
    // How far a long book name shrinks on its one line; a name still too long takes two lines in that type,
    // and only a name too long for those is cut at its end.
    static constexpr double kNameShrinkFloor = 0.65;
    ResultCell();

    ui::ImageView& tagImageView() { return *tagImageView_; }
    ui::Label& bookNameLabel() { return *bookNameLabel_; }
    ui::Label& lessonNameLabel() { return *lessonNameLabel_; }
    ui::Label& scoreLabel() { return *scoreLabel_; }
    ui::Label& uploadLabel() { return *uploadLabel_; }
    ui::Label& timeLabel() { return *timeLabel_; }
    ui::ImageView& scoreBackground() { return *scoreBackground_; }
    // Shows the book's name in the room up to the score's caption: on one line, shrunk when it is long, or on
    // two lines when it does not fit one.
    void setBookName(const std::string& name);

private:
    void layOutForPhone();
    void layOutForTablet();

    std::shared_ptr<ui::ImageView> tagImageView_, scoreBackground_;
    std::shared_ptr<ui::Label> bookNameLabel_, lessonNameLabel_, scoreLabel_, uploadLabel_, timeLabel_;
    std::shared_ptr<ui::View> line_;
    ui::Rect nameLine_;
    ui::Font nameFont_ = ui::Font::system(17);
};
