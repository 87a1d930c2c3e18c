#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class Label;
} // namespace ui

// One lesson row of a phone homework: the book name, the lesson name, the more button that the second row
// of a longer homework carries, and a dividing line.
class WorkLessonCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "WorkLessonCellIdentifier";
    WorkLessonCell();

    ui::Label& bookNameLabel() { return *bookNameLabel_; }
    ui::Label& lessonNameLabel() { return *lessonNameLabel_; }
    ui::Button& moreButton() { return *moreButton_; }
    ui::View& divideLine() { return *divideLine_; }

private:
    std::shared_ptr<ui::Label> bookNameLabel_, lessonNameLabel_;
    std::shared_ptr<ui::Button> moreButton_;
    std::shared_ptr<ui::View> divideLine_;
};
