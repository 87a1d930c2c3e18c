#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A picture option of a choice question: "A." and the paper's picture beside its choose button; 82 high on a
// phone, taller on a tablet.
class YCQuestionPictureTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCQuestionPictureTableViewCell";
    static constexpr double kHeight = 82;
    static double rowHeight();
    YCQuestionPictureTableViewCell();

    void setContentWithPicName(const std::string& picName, const std::string& selectItem, std::size_t index);

    ui::Button& chooseBtn() { return *chooseBtn_; }
    ui::ImageView& chooseImage() { return *chooseImage_; }
    ui::Label& numberLabel() { return *numberLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> chooseBtn_;
    std::shared_ptr<ui::ImageView> chooseImage_;
    std::shared_ptr<ui::Label> numberLabel_;
};
