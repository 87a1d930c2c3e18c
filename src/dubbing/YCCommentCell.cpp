/*
 * Builds the subviews of a comment row once, then refills and re-lays them for each record.
 * isSubComment has to be set before the fill, since indent, text width and the buttons' meaning
 * follow from it. A fill writes the texts, measures them and hands both heights to layout, whose
 * total follows the same formula as heightForCell. Taps go to the weakly held listener with the
 * row's index path; the cell itself changes no record on a tap.
 */
#include "dubbing/YCCommentCell.h"

#include "core/ScreenHelpers.h"
#include "dubbing/YCGalleryViews.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf16.h"

namespace {

const ui::Color kDark = ui::Color::rgb(51, 51, 51), kGrey = ui::Color::rgb(130, 130, 130),
                kBlue = ui::Color::rgb(60, 120, 200);
constexpr double kHead = 46, kTop = 10;

// The date and the buttons' row: a phone's 12- and 14-point type in 34 by 24 buttons 4 points from the row's end,
// 38 points apart; a tablet's type of the kit's tablet sizes in larger buttons further from the end.
struct ButtonRow {
    double width, height, step, end, buttonType, dateType;
};

ButtonRow buttonRow()
{
    using ui::KitTypeSizes;
    return {KitTypeSizes::pick(34, 52), KitTypeSizes::pick(24, 28), KitTypeSizes::pick(38, 64), KitTypeSizes::pick(4, 24),
            KitTypeSizes::alertMessage().size, KitTypeSizes::hudDetails().size};
}

double screenWidth() { return ui::Device::current().screenSize().width; }

// The width from the text's left edge to the screen's right edge. That left edge is indent +
// picture + gap: 10 + 46 + 12 = 68 for a comment, 64 + 46 + 12 = 122 for a reply. A 375-point
// screen gives 307 and 253. The indents set in setContentWithDataModel must change together with
// these numbers.
double textWidth(bool isSubMessage) { return screenWidth() - (isSubMessage ? 122 : 68); }

std::shared_ptr<ui::Button> textButton(ui::View& parent, const std::string& name, const std::string& title,
                                       std::function<void()> pressed)
{
    const ButtonRow row = buttonRow();
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, row.width, row.height});
    button->setName(name);
    button->setTitle(title);
    button->setTitleColor(kBlue);
    button->titleLabel().setFont(ui::Font::system(row.buttonType));
    button->addTarget([pressed = std::move(pressed)](ui::Control&) { pressed(); }, ui::TouchUpInside);
    parent.addSubview(button);
    return button;
}

std::string nameAndClass(const YCDubbingRecordMessageModel& model, const char* between)
{
    return ScreenHelpers::filled(std::string("%@") + between + "%@", {model.senderName, model.classRoom});
}

}  // namespace

ui::Font YCCommentCell::font() { return ui::Font::system(ScreenHelpers::isTablet() ? 20 : 16); }

double YCCommentCell::getHeight(const std::string& text, double width)
{
    return static_cast<float>(ui::TextMetrics().heightAtWidth(text, font(), width) + 0.01);
}

// The 50 fixed points are 10 above the name, 10 between name and text, and 30 for the buttons'
// row. Heights of 20 and 40 give 110. layout must reach the same sum, or the row's content would
// not fit its height.
double YCCommentCell::heightForCell(const YCDubbingRecordMessageModel& model, bool isSubMessage)
{
    const double width = textWidth(isSubMessage);
    return getHeight(nameAndClass(model, " "), width) + 30 + getHeight(model.content, width) + 20;
}

YCCommentCell::YCCommentCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    setFrame({0, 0, screenWidth(), 100});
    ui::View& content = contentView();
    content.setBackgroundColor(ui::Color::whiteColor());
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, kTop, kHead, kHead});
    headImageView_->setName("headImageView");
    headImageView_->layer().cornerRadius = 23;
    headImageView_->setClipsToBounds(true);
    content.addSubview(headImageView_);
    nameAndClassLb_ = YCGalleryViews::label(content, {}, 16, kGrey);
    nameAndClassLb_->setNumberOfLines(0);
    commentLb_ = YCGalleryViews::label(content, {}, 16, kDark);
    commentLb_->setNumberOfLines(0);
    commentLb_->setName("commentLb");
    timeLb_ = YCGalleryViews::label(content, {}, buttonRow().dateType, kGrey);
    timeLb_->setName("timeLb");
    // The closures hold a bare this; a shared pointer to the cell would keep it alive through its
    // own buttons.
    replyBtn_ = textButton(content, "replyBtn", "回复", [this] { commentBtn_Pressed(); });
    openMoreBtn_ = textButton(content, "openMoreBtn", "展开", [this] { openMoreBtn_Pressed(); });
    realDeleteBtn_ = textButton(content, "realDeleteBtn", "删除", [this] { realDeleteBtn_Pressed(); });
}

void YCCommentCell::setContentWithDataModel(YCDubbingRecordMessageModel& model, long long userId)
{
    const ui::Font rowFont = font();
    nameAndClassLb_->setFont(rowFont);
    commentLb_->setFont(rowFont);
    const bool own = model.isWrittenBy(userId);
    isOpen_ = model.isOpen;
    if (isSubComment) {
        headImageViewLeading_ = 64;
        realDeleteBtn_->setHidden(true);
        openMoreBtn_->setHidden(!own);
        // A reply has no thread to open, so this button deletes it instead; openMoreBtn_Pressed
        // tells the two uses apart by isSubComment.
        openMoreBtn_->setTitle("删除");
    } else {
        headImageViewLeading_ = 10;
        openMoreBtn_->setHidden(!model.replayto);
        openMoreBtn_->setTitle(model.isOpen ? "收起" : "展开");
        realDeleteBtn_->setHidden(!own);
        // Read after the hidden state is set: with the thread button hidden, the delete button
        // takes its slot at -38, otherwise it sits one slot further left at -76.
        readDeleteBtnDistance_ = openMoreBtn_->isHidden() ? -38 : -76;
    }
    const std::optional<ui::Image> placeholder = ui::Image::named("GirlPic_iPad");
    if (model.isPrivacy)
        ui::ImageCache::shared().setImage(*headImageView_, *model.isPrivacy, placeholder);
    else
        headImageView_->setImage(placeholder);
    nameAndClassLb_->setText(nameAndClass(model, "  "));
    // Converted before it is shown and measured, so label and height use the same text. Filling
    // from the same record again finds nothing left to convert.
    model.content = YCDubbingRecordMessageModel::shownContent(model.content);
    commentLb_->setText(model.content);
    timeLb_->setText(ui::utf16::substring(model.createTime, {0, 10}));
    const double width = textWidth(isSubComment);
    layout(getHeight(nameAndClass(model, " "), width), getHeight(model.content, width));
}

void YCCommentCell::layout(double nameHeight, double textHeight)
{
    const double w = screenWidth(), left = headImageViewLeading_ + kHead + 12, width = textWidth(isSubComment);
    setFrame({0, 0, w, nameHeight + 30 + textHeight + 20});
    headImageView_->setFrame({headImageViewLeading_, kTop, kHead, kHead});
    nameAndClassLb_->setFrame({left, kTop, width, nameHeight});
    commentLb_->setFrame({left, kTop + nameHeight + 10, width, textHeight});
    // The buttons' row fills the last points of H(name) + 30 + H(text) + 20 (24 on a phone, 28 on a tablet).
    const ButtonRow b = buttonRow();
    // With heights of 20 and 40 on a phone, the row starts at 10 + 20 + 10 + 40 + 30 - 24 = 86 and
    // ends at 110, the cell's bottom edge.
    const double row = kTop + nameHeight + 10 + textHeight + 30 - b.height, reply = w - b.end - b.width;
    timeLb_->setFrame({left, row, b.dateType * 10, b.height});
    replyBtn_->setFrame({reply, row, b.width, b.height});
    openMoreBtn_->setFrame({reply - b.step, row, b.width, b.height});
    // The distance is kept in phone points; dividing by 38 turns it into slots. So -76 is two
    // slots, which is 76 points on a phone and 128 on a tablet.
    realDeleteBtn_->setFrame({reply + readDeleteBtnDistance_ / 38 * b.step, row, b.width, b.height});
}

// Passes the state wanted, not the present one. isOpen_ keeps its value until the next fill copies
// it from the record.
void YCCommentCell::openMoreBtn_Pressed()
{
    auto listener = delegate.lock();
    if (!listener)
        return;
    if (isSubComment)
        listener->commentCellDelete(*this, indexPath);
    else
        listener->commentCellOpen(*this, !isOpen_, indexPath);
}

void YCCommentCell::realDeleteBtn_Pressed()
{
    if (auto listener = delegate.lock())
        listener->commentCellDelete(*this, indexPath);
}

void YCCommentCell::commentBtn_Pressed()
{
    if (auto listener = delegate.lock())
        listener->commentCellReply(*this, indexPath);
}
