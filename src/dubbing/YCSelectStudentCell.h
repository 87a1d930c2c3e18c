#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A classmate row of the picker: head picture, name and the choice button, which toggles the row and raises
// the select event with the row and its new state. A tablet's row is taller, with a larger picture, type and
// button, the button standing at the row's right end whatever the row's width.
class YCSelectStudentCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCSelectStudentCell";

    YCSelectStudentCell();

    // The picker's rows: 44 points, 64 on tablets.
    static double rowHeight();
    // The side of the choice buttons (the row's and "全部同学"'s): 40 points, 56 on tablets.
    static double buttonSide();
    // The picker's names: the system font of 17 points, 24 on tablets.
    static ui::Font nameFont();
    void layoutSubviews() override;

    ui::Label& nameLb() { return *nameLb_; }
    ui::Button& selectBtn() { return *selectBtn_; }
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected);
    ui::IndexPath indexPath;

    void selectBtn_Pressed();

private:
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::Label> nameLb_;
    std::shared_ptr<ui::Button> selectBtn_;
    bool isSelected_ = false;
};
