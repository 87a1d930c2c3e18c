#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class Label;
class ProgressView;
} // namespace ui

// The row of one lesson: its name at the left, a download progress bar under the name (hidden at first), a
// button at the right and a thin dark line along the bottom. Tablets and phones differ in size only.
class LessonCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LessonCellIdentifier";
    // The row height the lists give it.
    static double rowHeight();

    explicit LessonCell(std::string reuseIdentifier = kReuseIdentifier);

    ui::Label& lessonNameLabel() { return *name_; }
    ui::ProgressView& progressView() { return *progress_; }
    ui::Button& statusButton() { return *button_; }
    // Moves the name up to make room for the progress bar (top at 7 points) or back (11 points).
    void setNameRaised(bool raised);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::ProgressView> progress_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::View> line_;
    double nameTop_ = 11;
};
