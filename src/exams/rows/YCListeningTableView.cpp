/*
 * Nests a picture in a content view; both start at 0, 0 because a subview's origin is relative to
 * its parent.
 */
#include "exams/rows/YCListeningTableView.h"

YCListeningTableView::YCListeningTableView(ui::Rect frame) : View(frame)
{
    contentView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, frame.size});
    tableImageView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, frame.size});
    tableImageView_->setName("tableImageView");
    contentView_->addSubview(tableImageView_);
    addSubview(contentView_);
}
