#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// What the rows of the people screens share: a grey content, a round head picture with a light-grey ring on
// the left, the name beside it, no selection style, and the index path the row stands for.
class PersonTableViewCell : public ui::TableViewCell {
public:
    PersonTableViewCell(std::string reuseIdentifier, double rowHeight);

    ui::ImageView& headImageView() { return *head_; }
    ui::Label& userNameLable() { return *name_; }
    ui::IndexPath indexPath;

    // `phone` on a phone, `tablet` on a tablet: the rows' own sizes beside the kit's type sizes.
    static double tabletSized(double phone, double tablet);

protected:
    // The width of a row.
    static double rowWidth();
    // Where the texts right of the head picture start.
    static double textLeft();
    // The margin of a row button at the row's right end, and the width of one.
    static double rowEndMargin() { return tabletSized(12, 24); }
    static double rowButtonWidth();
    // A small bordered button on the right of the row, `fromRight` points from the edge.
    std::shared_ptr<ui::Button> rowButton(const std::string& title, const std::string& name, double fromRight);
    // A grey state text ("添加成功", "已是好友" ...) right-aligned at the row's right end.
    std::shared_ptr<ui::Label> rowStateLabel(const std::string& name);
    double rowHeight() const { return rowHeight_; }

private:
    double rowHeight_;
    std::shared_ptr<ui::ImageView> head_;
    std::shared_ptr<ui::Label> name_;
};
