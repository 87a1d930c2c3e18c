#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Label;
}

// One title of the result screen: its number, the key's answer, the answer when right (green) and when wrong
// (red). No behaviour of its own.
class AnswerCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "answercell";
    static constexpr const char* kTabletIdentifier = "answercell_iPad";
    static double rowHeight();

    AnswerCell();

    ui::Label& problemNum() { return *problemNum_; }
    ui::Label& standLabel() { return *standLabel_; }
    ui::Label& YesLabel() { return *yesLabel_; }
    ui::Label& NoLabel() { return *noLabel_; }

private:
    std::shared_ptr<ui::Label> problemNum_, standLabel_, yesLabel_, noLabel_;
};
