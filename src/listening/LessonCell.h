#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>

class Lesson;

namespace ui {
class Button;
class Label;
class ProgressView;
class TableView;
} // namespace ui

// The row of one lesson: its name at the left, a download progress bar with its track and the percentage under
// the name (hidden at first), a button at the right whose title stands on a plain coloured face, and a thin dark
// line along the bottom. Tablets and phones differ in size only.
class LessonCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LessonCellIdentifier";
    // The row height the lists give it.
    static double rowHeight();
    // A row of `table` to reuse, or a new one whose button calls `onStatus` when tapped.
    static std::shared_ptr<LessonCell> dequeue(ui::TableView& table, ui::Control::Action onStatus);

    explicit LessonCell(std::string reuseIdentifier = kReuseIdentifier);

    ui::Label& lessonNameLabel() { return *name_; }
    ui::ProgressView& progressView() { return *progress_; }
    ui::Label& percentLabel() { return *percent_; }
    // Shows the progress bar at `progress` (0 to 1) with its percentage, or hides both.
    void showProgress(std::optional<double> progress);
    ui::Button& statusButton() { return *button_; }
    // Moves the name up to make room for the progress bar (top at 7 points) or back (11 points).
    void setNameRaised(bool raised);
    // Shows a lesson by its status: the name (black once on the device, grey otherwise), the progress bar while
    // it downloads, and the button "下载", "取消" or "删除" on a plain green, grey or red face, enabled.
    void showLesson(const Lesson& lesson);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::ProgressView> progress_;
    std::shared_ptr<ui::Label> percent_;
    std::shared_ptr<ui::Button> button_;
    std::shared_ptr<ui::View> line_;
    double nameTop_ = 11;
};
