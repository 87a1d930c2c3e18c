/*
 * Builds and fills one table row for a wrongly answered word. The constructor creates the labels
 * and the button once, with separate positions for tablet and phone, and refreshCell then writes a
 * word into them each time the row is shown. The static resizeCellHeightWithModel works out the
 * row height without a cell, so its fonts and phone width have to agree with those initView gives
 * the example label.
 */
#include "vocabulary/ErrorWordCell.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextMetrics.h"
#include "vocabulary/VocabularyViews.h"
#include "vocabulary/WordHighlight.h"

namespace {

const ui::Color kRowGrey = ui::Color::rgb(232, 232, 232);
const ui::Color kMarkerBlue = ui::Color::rgb(0, 108, 201);
const char* const kNoExample = "暂无例句";

// The shared label helper is given only the font's size, so the font itself is set afterwards;
// without that the bold face of wordEn would be lost.
std::shared_ptr<ui::Label> clearLabel(ui::Rect frame, const char* name, ui::Font font)
{
    auto label = VocabularyViews::label(frame, name, font.size, ui::Color::black(), ui::TextAlignment::Left);
    label->setFont(font);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

} // namespace

const ui::Color ErrorWordCell::kHighlight = ui::Color::rgb(255, 0, 0);

ErrorWordCell::ErrorWordCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    setFrame({0, 0, ui::Device::current().screenSize().width, 100});
    initView();
}

double ErrorWordCell::width() const { return ui::Device::current().screenSize().width; }

// Static, so that the label's frame and the row height are worked out from the same width. On a
// screen 320 wide it gives 320 − 55 − 65 = 200: the example ends at 255, 5 short of the button at
// 260.
double ErrorWordCell::phoneSentenceWidth()
{
    // The example runs beside the add button (x = width − 60), which reaches below its first line.
    return ui::Device::current().screenSize().width - kPhoneSentenceX - 65;
}

void ErrorWordCell::initView()
{
    const bool tablet = ScreenHelpers::isTablet();
    const double w = width();
    if (tablet) {
        order_ = clearLabel({20, 5, 30, 30}, "order", ui::Font::system(20));
        wordEn_ = clearLabel({60, 2, w / 2, 33.3}, "wordEn", ui::Font::boldSystem(26));
        wordCn_ = clearLabel({60, 35, w / 2, 28}, "wordCn", ui::Font::system(20));
        sentence_ = clearLabel({60, 63, w - 60 - 110, 24}, "sentence", ui::Font::system(20));
        marker_ = clearLabel({20, 65, 30, 20}, "marker", ui::Font::system(18));
        status_ = std::make_shared<ui::Button>(ui::Rect{w - 100, 12, 66, 68});
    } else {
        order_ = clearLabel({20, 12, 25, 15}, "order", ui::Font::system(16));
        wordEn_ = clearLabel({55, 0, w / 2, 33.3}, "wordEn", ui::Font::boldSystem(20));
        wordCn_ = clearLabel({55, 33.3, w / 2, 18}, "wordCn", ui::Font::system(14));
        sentence_ = clearLabel({kPhoneSentenceX, 51.3, phoneSentenceWidth(), 17}, "sentence", ui::Font::system(14));
        marker_ = clearLabel({20, 52.3, 25, 15}, "marker", ui::Font::system(12));
        status_ = std::make_shared<ui::Button>(ui::Rect{w - 60, 10, 45, 48});
    }
    order_->setAdjustsFontSizeToFitWidth(true);
    // Zero lines means no limit, so a long example wraps over as many lines as the frame set in
    // refreshCell can hold.
    sentence_->setNumberOfLines(0);
    sentence_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    marker_->setText("[例]");
    marker_->setTextColor(kMarkerBlue);
    status_->setName("status");
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{order_, wordEn_, wordCn_, sentence_,
                                                                              marker_, status_})
        contentView().addSubview(view);
}

// Every value that depends on the word is written on each call, the enabled state and image
// included, because a reused cell still carries those of its former word.
void ErrorWordCell::refreshCell(ui::IndexPath path, const ErrorWord& word)
{
    setBackgroundColor(kRowGrey);
    contentView().setBackgroundColor(kRowGrey);
    order_->setText(std::to_string(path.row + 1) + ".");
    wordEn_->setText(word.wordEN);
    wordCn_->setText(word.wordCN);
    // The tag is the row from zero, while the number shown counts from one: row 0 reads "1." and
    // has tag 0.
    status_->setTag(path.row);
    status_->setEnabled(!word.isAdded);
    const std::string suffix = ScreenHelpers::isTablet() ? "-ipad" : "";
    status_->setBackgroundImage(ui::Image::named((word.isAdded ? "add-success" : "add-book") + suffix));
    if (word.sentence.empty()) {
        sentence_->setText(kNoExample);
    } else {
        sentence_->setAttributedText(WordHighlight::coloured(word.sentence, word.wordEN, kHighlight));
    }
    // Only the height changes; it is measured at the label's present width, so x, y and width stay
    // as initView set them.
    ui::Rect frame = sentence_->frame();
    frame.size.height = ui::TextMetrics().heightAtWidth(word.sentence.empty() ? kNoExample : word.sentence,
                                                        sentence_->font(), frame.size.width);
    sentence_->setFrame(frame);
}

double ErrorWordCell::resizeCellHeightWithModel(const ErrorWord& word)
{
    if (ScreenHelpers::isTablet()) {
        if (word.sentence.empty()) return 100;
        return ui::TextMetrics().heightAtWidth(word.sentence, ui::Font::system(20), 600) + 75;
    }
    // The example starts at y = 51.3, so adding 70 to its height leaves 18.7 free below it.
    return ui::TextMetrics().heightAtWidth(word.sentence, ui::Font::system(14), phoneSentenceWidth()) + 70;
}
