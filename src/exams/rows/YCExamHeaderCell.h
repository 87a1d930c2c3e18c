#pragma once

#include "exams/paper/YCExamGroupModel.h"
#include "exams/views/YCHeight.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// The header row of a group: its spaced name and, below it, its description as text ("#br#" and "#td#" read
// as blanks) or as the paper's picture. Two bottom placements compete like constraints with priorities: the
// description's (bottomLayoutConstraint) and the name's alone (bottomViewLayoutConstraint), which holds when
// the description is empty. YCExamGroupTableViewCell and YCExamBlankTableViewCell are this row with their own
// part names.
class YCExamHeaderCell : public ui::TableViewCell {
public:
    static constexpr YCHeight::RowFont kRowFont{20, 20, 15, 40};
    static constexpr double kSpacing = 7;
    static constexpr double kPictureHeight = 151;
    static constexpr int kHigh = 750;
    static constexpr int kLow = 250;

    // The names the layout gives the parts.
    struct PartNames {
        const char* name;
        const char* descView;
        const char* descImageView;
        const char* descLabel;
    };

    void setContentWithDic(const YCExamGroupModel& group);
    static double heightForCellWithDic(const YCExamGroupModel& group);
    static double getHeight(const std::optional<std::string>& text, double spacing);
    static bool isPicturePath(const std::string& text);
    static std::optional<ui::Image> getImage(const std::string& name);
    static ui::Image OriginImage(const ui::Image& image, ui::Size size);

    int bottomLayoutConstraintPriority() const { return bottomPriority_; }
    int bottomViewLayoutConstraintPriority() const { return bottomViewPriority_; }
    void layoutSubviews() override;

protected:
    YCExamHeaderCell(const char* identifier, PartNames names);
    ui::Label& nameLabel() { return *nameLabel_; }
    ui::View& descView() { return *descView_; }
    ui::ImageView& descImageView() { return *descImageView_; }
    ui::Label& descLabel() { return *descLabel_; }

private:
    static std::string withBlanks(std::string text);
    void setPriorities(int bottom, int bottomView);

    std::shared_ptr<ui::Label> nameLabel_, descLabel_;
    std::shared_ptr<ui::View> descView_;
    std::shared_ptr<ui::ImageView> descImageView_;
    int bottomPriority_ = kHigh;
    int bottomViewPriority_ = kLow;
    double nameHeight_ = 0;
};
