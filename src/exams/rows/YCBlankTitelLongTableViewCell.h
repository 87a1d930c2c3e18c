#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>

// A blank whose title is long: the title above the answer field. The player fills it.
class YCBlankTitelLongTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCBlankTitelLongTableViewCell";
    YCBlankTitelLongTableViewCell();
    // 110 high on a phone, taller on a tablet.
    static double rowHeight();

    ui::Label& blankTitelLabel() { return *blankTitelLabel_; }
    ui::TextField& blankAnsweTextField() { return *blankAnsweTextField_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> blankTitelLabel_;
    std::shared_ptr<ui::TextField> blankAnsweTextField_;
};
