#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// The requirement row of one phone homework: the picture of its number, the requirement, the teacher with
// the date it was set, the deadline and a dividing line. The hub places and fills the views.
class WorkRequireCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "WorkRequireCellIdentifier";
    WorkRequireCell();

    ui::ImageView& numPicView() { return *numPicView_; }
    ui::Label& requireLabel() { return *requireLabel_; }
    ui::Label& teacherLabel() { return *teacherLabel_; }
    ui::Label& endDateLabel() { return *endDateLabel_; }
    ui::View& divideLine() { return *divideLine_; }

private:
    std::shared_ptr<ui::ImageView> numPicView_;
    std::shared_ptr<ui::Label> requireLabel_, teacherLabel_, endDateLabel_;
    std::shared_ptr<ui::View> divideLine_;
};
