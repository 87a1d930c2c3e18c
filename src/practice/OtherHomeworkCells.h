#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Button;
class Label;
} // namespace ui

// One website homework: its kind, title, task text with its caption, deadline with its caption, the
// answer-card button and the "submitted" mark. The captions are fixed; the hub fills the rest.
class OtherHomeworkCells : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "OtherHomeworkCells";
    OtherHomeworkCells();

    ui::Label& worktypeLabel() { return *worktypeLabel_; }
    ui::Label& title() { return *title_; }
    ui::Label& contentLabel() { return *contentLabel_; }
    ui::Label& contentString() { return *contentString_; }
    ui::Label& endtimeLabel() { return *endtimeLabel_; }
    ui::Label& endtimeString() { return *endtimeString_; }
    ui::Button& uploadAnswerButton() { return *uploadAnswerButton_; }
    ui::Label& submittedLabel() { return *submittedLabel_; }

private:
    std::shared_ptr<ui::Label> worktypeLabel_, title_, contentLabel_, contentString_, endtimeLabel_, endtimeString_,
        submittedLabel_;
    std::shared_ptr<ui::Button> uploadAnswerButton_;
};
