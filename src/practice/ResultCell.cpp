#include "practice/ResultCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TitleLines.h"
#include "practice/HubViews.h"

namespace {

// The upload text's first line ("分数:") stands level with the score: the label is as high as its four
// lines and its first line's middle is the score's middle.
ui::Rect uploadFrame(double x, double width, const ui::Label& score, const ui::Font& font)
{
    const double line = ui::FontMetrics::shared().lineHeight(font);
    return {x, score.frame().midY() - line / 2, width, 4 * line};
}

} // namespace

ResultCell::ResultCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier),
      tagImageView_(std::make_shared<ui::ImageView>()), scoreBackground_(std::make_shared<ui::ImageView>()),
      bookNameLabel_(std::make_shared<ui::Label>()), lessonNameLabel_(std::make_shared<ui::Label>()),
      scoreLabel_(std::make_shared<ui::Label>()), uploadLabel_(std::make_shared<ui::Label>()),
      timeLabel_(std::make_shared<ui::Label>()), line_(std::make_shared<ui::View>())
{
    selectionStyle = ui::TableViewCellSelectionStyle::Gray;
    if (ScreenHelpers::isTablet())
        layOutForTablet();
    else
        layOutForPhone();
    bookNameLabel_->setTextColor(ui::Color::black());
    bookNameLabel_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    nameLine_ = bookNameLabel_->frame();
    nameFont_ = bookNameLabel_->font();
    lessonNameLabel_->setTextColor(ui::Color::rgb(48, 48, 48));
    timeLabel_->setTextColor(ui::Color::gray());
    tagImageView_->setUserInteractionEnabled(true);
    scoreLabel_->setTextAlignment(ui::TextAlignment::Center);
    uploadLabel_->setNumberOfLines(0);
    line_->setBackgroundColor(HubViews::lineGrey());
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             tagImageView_, bookNameLabel_, lessonNameLabel_, timeLabel_, scoreBackground_, uploadLabel_, scoreLabel_, line_})
        contentView().addSubview(view);
}

void ResultCell::layOutForPhone()
{
    tagImageView_->setFrame({10, 25, 40, 15});
    // The score column stands at the row's right end; the texts take the width up to its caption "分数:"
    // (from 200) and never touch it.
    bookNameLabel_->setFrame({60, 8, 134, 22});
    bookNameLabel_->setFont(ui::Font::boldSystem(17));
    lessonNameLabel_->setFrame({60, 32, 134, 18});
    lessonNameLabel_->setFont(ui::Font::system(14));
    timeLabel_->setFrame({60, 54, 134, 16});
    timeLabel_->setFont(ui::Font::system(12));
    scoreBackground_->setFrame({230, 4, 80, 70});
    scoreLabel_->setFrame({230, 4, 80, 24});
    scoreLabel_->setFont(ui::Font::boldSystem(20));
    uploadLabel_->setFont(ui::Font::system(10));
    uploadLabel_->setFrame(uploadFrame(200, 120, *scoreLabel_, uploadLabel_->font()));
    line_->setFrame({0, 79, 320, 1});
}

// The tablet's 130-point row across 768 points: the score column stands at the row's right end, 20 points in,
// with its caption just before the score; the names have all the room up to the caption.
void ResultCell::layOutForTablet()
{
    tagImageView_->setFrame({20, 50, 80, 30});
    bookNameLabel_->setFrame({120, 10, 440, 42});
    bookNameLabel_->setFont(ui::Font::boldSystem(34));
    lessonNameLabel_->setFrame({120, 54, 440, 34});
    lessonNameLabel_->setFont(ui::Font::system(28));
    timeLabel_->setFrame({120, 90, 440, 30});
    timeLabel_->setFont(ui::Font::system(24));
    scoreBackground_->setFrame({588, 6, 160, 100});
    scoreLabel_->setFrame({588, 12, 160, 48});
    scoreLabel_->setFont(ui::Font::boldSystem(40));
    uploadLabel_->setFont(ui::Font::system(20));
    uploadLabel_->setFrame(uploadFrame(568, 200, *scoreLabel_, uploadLabel_->font()));
    line_->setFrame({0, 129, 768, 1});
}

void ResultCell::setBookName(const std::string& name)
{
    // A long name (edition, grade, term and kind) shrinks on its line; one too long for that takes two lines
    // of the shrunk type, centred on the line's middle, and only then is its end cut.
    ui::Label& label = *bookNameLabel_;
    const double twoLines = ui::TitleLines::apply(label, name, nameFont_, nameLine_.width(), kNameShrinkFloor);
    const double height = label.numberOfLines() == 1 ? nameLine_.height() : twoLines;
    label.setFrame({nameLine_.minX(), std::max(0.0, nameLine_.midY() - height / 2), nameLine_.width(), height});
}
