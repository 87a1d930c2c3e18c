/*
 * Gives the shared header row another identifier and set of part names, and opens the base's
 * protected parts to callers under those names.
 */
#pragma once

#include "exams/rows/YCExamHeaderCell.h"

// A group's header row (choice, spoken and other groups).
class YCExamGroupTableViewCell : public YCExamHeaderCell {
public:
    static constexpr const char* kIdentifier = "YCExamGroupTableViewCell";
    // Keep the order of PartNames: name, description view, picture, description label.
    YCExamGroupTableViewCell() : YCExamHeaderCell(kIdentifier, {"groupNameLb", "groupDescView", "groupDescImageView", "groupDescLb"}) {}

    ui::Label& groupNameLb() { return nameLabel(); }
    ui::View& groupDescView() { return descView(); }
    ui::ImageView& groupDescImageView() { return descImageView(); }
    ui::Label& groupDescLb() { return descLabel(); }
};
