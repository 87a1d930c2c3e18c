#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
} // namespace ui

// The header of a book's lesson list: the cover at the left, the description (at most 64 points high) and
// the lesson count "合计: %d课" at its right.
class LessonsInfoCell : public ui::TableViewCell {
public:
    static constexpr double kDescriptionMaxHeight = 64;

    LessonsInfoCell();

    ui::ImageView& bookImageView() { return *image_; }
    ui::Label& bookDescriptionLabel() { return *description_; }
    ui::Label& bookLessonNumberLabel() { return *count_; }
    // Sets the description and its height: the text's height at the label's font and width, capped.
    void setDescription(const std::string& text);
    // The height the header needs.
    double preferredHeight() const;

private:
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::Label> description_, count_;
};
