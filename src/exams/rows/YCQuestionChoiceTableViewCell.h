/*
 * Declares a row that holds one option at a time and is refilled for each use through a single
 * call.
 */
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A text option of a choice question: "A.text" beside its choose button.
class YCQuestionChoiceTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCQuestionChoiceTableViewCell";
    YCQuestionChoiceTableViewCell();

    // `selectItem` is the chosen option's letter, not its text, and is empty when none is chosen;
    // `index` counts from 0.
    void setContentWithString(const std::string& option, const std::string& selectItem, std::size_t index);

    ui::Label& choiceLabel() { return *choiceLabel_; }
    ui::Button& chooseBtn() { return *chooseBtn_; }
    bool isSelect = false;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> choiceLabel_;
    std::shared_ptr<ui::Button> chooseBtn_;
};
