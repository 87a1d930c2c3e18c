#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// A blank whose title is short: the title beside the answer field. The player fills it.
class YCBlankTitelShotTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCBlankTitelShotTableViewCell";
    static constexpr std::size_t kMaxTitleCharacters = 10;
    YCBlankTitelShotTableViewCell();

    // Whether a blank's title is short enough for this row (at most 10 characters); longer ones take
    // YCBlankTitelLongTableViewCell.
    static bool fitsTitle(const std::string& title);
    // 44 high on a phone, taller on a tablet.
    static double rowHeight();
    // The title and the answer in the question rows' type, larger on a tablet (a long blank's row too).
    static void setRowType(ui::Label& title, ui::TextField& answer);

    ui::Label& blankNumberLabel() { return *blankNumberLabel_; }
    ui::TextField& blankAnswerTextField() { return *blankAnswerTextField_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> blankNumberLabel_;
    std::shared_ptr<ui::TextField> blankAnswerTextField_;
};
