#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A spoken item's row: its text spaced with 9, or the paper's picture for a picture name (160 high).
// YCVoiceSelectedTableViewCell (the item being asked, 24 higher for text) and YCVoiceUnselectedTableViewCell
// are this row with their own part names.
class YCVoiceRowCell : public ui::TableViewCell {
public:
    static constexpr double kPictureHeight = 160;
    static constexpr double kSpacing = 9;

    void setContentWithText(const std::string& text);
    static bool isPicturePath(const std::string& text);

    void layoutSubviews() override;

protected:
    YCVoiceRowCell(const char* identifier, const char* labelName, const char* imageName);
    // The row height of a text or picture item, `extra` more for a text.
    static double heightOfText(const std::string& text, ui::Size size, double extra);
    ui::Label& label() { return *label_; }
    ui::ImageView& image() { return *image_; }

private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> image_;
};
