#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class Lesson;
class ListenExerciseCell;
namespace ui {
class Button;
class Label;
class TableView;
} // namespace ui

class ListenExerciseCellDelegate {
public:
    virtual ~ListenExerciseCellDelegate() = default;
    virtual void listenExerciseCellDidClickUnStickBtn(ListenExerciseCell&, ui::Button&, ui::IndexPath) {}
};

// The row of one listening material: its name (any number of lines), its book name under it, and an unstick
// button while the material is stuck to the top. The current material's texts are blue.
class ListenExerciseCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "listenExerciseCell";

    static std::shared_ptr<ListenExerciseCell> cellWithTableView(ui::TableView& table);
    ListenExerciseCell();

    // Fills the row; `current` colours it as the material being played.
    void setLesson(std::shared_ptr<Lesson> lesson, bool current);
    const std::shared_ptr<Lesson>& lesson() const { return lesson_; }
    ui::IndexPath indexPath;
    std::weak_ptr<ListenExerciseCellDelegate> delegate;

    ui::Label& contentLabel() { return *content_; }
    ui::Label& detailLabel() { return *detail_; }
    ui::Button& unStickBtn() { return *unStick_; }
    // The height the row needs for its texts at `width`.
    double fittedHeight(double width) const;

    void layoutSubviews() override;

private:
    std::shared_ptr<Lesson> lesson_;
    std::shared_ptr<ui::Label> content_, detail_;
    std::shared_ptr<ui::Button> unStick_;
};
