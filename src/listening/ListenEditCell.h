#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

class Lesson;
namespace ui {
class ImageView;
class Label;
class TableView;
} // namespace ui

// The organiser's row of one listening material: a check box, the material's name (any number of lines) and
// its book name under it. The current material's texts are blue.
class ListenEditCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "listenEditCell";

    static std::shared_ptr<ListenEditCell> cellWithTableView(ui::TableView& table);
    ListenEditCell();

    // Fills the row; `current` colours it as the material of the player.
    void setLesson(std::shared_ptr<Lesson> lesson, bool current);
    const std::shared_ptr<Lesson>& lesson() const { return lesson_; }

    ui::ImageView& iconView() { return *icon_; }
    ui::Label& contentLable() { return *content_; }
    ui::Label& detailLabel() { return *detail_; }
    // The height the row needs for its texts at `width`.
    double fittedHeight(double width) const;

    void layoutSubviews() override;

private:
    std::shared_ptr<Lesson> lesson_;
    std::shared_ptr<ui::ImageView> icon_;
    std::shared_ptr<ui::Label> content_, detail_;
};
