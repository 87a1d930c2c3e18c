#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A classmate row of the picker: head picture, name and the choice button, which toggles the row and raises
// the select event with the row and its new state.
class YCSelectStudentCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCSelectStudentCell";

    YCSelectStudentCell();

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
