#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of layouts only: a selection picture, a text and a question picture.
class YCImageTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCImageTableViewCell";
    YCImageTableViewCell();
    ui::ImageView& selectedImageView() { return *selectedImageView_; }
    ui::Label& questionLabel() { return *questionLabel_; }
    ui::ImageView& questionImageView() { return *questionImageView_; }

private:
    std::shared_ptr<ui::ImageView> selectedImageView_, questionImageView_;
    std::shared_ptr<ui::Label> questionLabel_;
};
