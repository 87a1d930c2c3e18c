#pragma once

#include "dubbing/YCCommentCellDelegate.h"
#include "dubbing/YCDubbingRecordMessageModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the comment panel: a comment (indent 10) or one of its replies (indent 64) with the writer's head
// picture, name and class, the text, the date, a reply button, the thread's "展开"/"收起" on a comment with
// replies, and "删除" on the pupil's own records.
class YCCommentCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCCommentCell";
    static constexpr double kEmptyRowHeight = 60;

    YCCommentCell();

    // The row's height: H(name and class) + 30 + H(text) + 20, wrapped at the screen width less 68 (a comment)
    // or 122 (a reply).
    static double heightForCell(const YCDubbingRecordMessageModel& model, bool isSubMessage);
    // The height of `text` wrapped at `width` in the rows' font, plus 0.01.
    static double getHeight(const std::string& text, double width);
    // The rows' font: the system font of 16 points, 20 on tablets.
    static ui::Font font();

    // Fills the row; the record's text is stored back with apostrophes in place of grave accents.
    void setContentWithDataModel(YCDubbingRecordMessageModel& model, long long userId);

    void openMoreBtn_Pressed();
    void realDeleteBtn_Pressed();
    void commentBtn_Pressed();

    ui::ImageView& headImageView() { return *headImageView_; }
    ui::Label& nameAndClassLb() { return *nameAndClassLb_; }
    ui::Label& commentLb() { return *commentLb_; }
    ui::Label& timeLb() { return *timeLb_; }
    ui::Button& openMoreBtn() { return *openMoreBtn_; }
    ui::Button& realDeleteBtn() { return *realDeleteBtn_; }
    ui::Button& replyBtn() { return *replyBtn_; }
    double readDeleteBtnDistance() const { return readDeleteBtnDistance_; }
    double headImageViewLeading() const { return headImageViewLeading_; }

    bool isSubComment = false;
    ui::IndexPath indexPath;
    std::weak_ptr<YCCommentCellDelegate> delegate;

private:
    void layout(double nameHeight, double textHeight);

    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameAndClassLb_, commentLb_, timeLb_;
    std::shared_ptr<ui::Button> openMoreBtn_, realDeleteBtn_, replyBtn_;
    double readDeleteBtnDistance_ = -38;
    double headImageViewLeading_ = 10;
    bool isOpen_ = false;
};
