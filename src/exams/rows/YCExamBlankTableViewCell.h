/*
 * Gives the shared header row an identifier and part names for blank-filling groups; filling,
 * measuring and layout stay in YCExamHeaderCell.
 */
#pragma once

#include "exams/rows/YCExamHeaderCell.h"

// The header row of a blank-filling group.
class YCExamBlankTableViewCell : public YCExamHeaderCell {
public:
    static constexpr const char* kIdentifier = "YCExamBlankTableViewCell";
    // The names are matched by position to the fields of PartNames.
    YCExamBlankTableViewCell() : YCExamHeaderCell(kIdentifier, {"blankNameLb", "blankDescView", "blankDescImageView", "blankDescLb"}) {}

    ui::Label& blankNameLb() { return nameLabel(); }
    ui::View& blankDescView() { return descView(); }
    ui::ImageView& blankDescImageView() { return descImageView(); }
    ui::Label& blankDescLb() { return descLabel(); }
};
