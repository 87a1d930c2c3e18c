/*
 * Builds the details panel of one notebook word and works out its height from the content. The
 * constructor goes from top to bottom: source line, picture with the two buttons beside it,
 * meaning, then example, each frame starting from the one above. Taps go to a weakly held delegate
 * together with the index path given at construction. A new word needs a new panel, as nothing
 * here refills an existing one.
 */
#include "vocabulary/WordsDetailsView.h"

#include "core/ScreenHelpers.h"
#include "core/transfer/WordMediaPreloader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "core/vocabulary/Word.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TextMetrics.h"
#include "vocabulary/VocabularyViews.h"
#include "vocabulary/WordHighlight.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

const char* const kPlaceholder = "placeholder.png";

std::shared_ptr<ui::Label> whiteLabel(const char* name, double font)
{
    auto label = VocabularyViews::label({}, name, font, ui::Color::whiteColor(), ui::TextAlignment::Left);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// Cuts spaces and tabs from both ends only, so "  a b\t" becomes "a b" (from index 2, length 4 - 2
// + 1 = 3). Text made of nothing else gives an empty string, and line breaks are kept.
std::string trimmedBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

const ui::Color WordsDetailsView::kHighlight = ui::Color::rgb(255, 249, 72);

std::shared_ptr<WordsDetailsView> WordsDetailsView::wordsWithRecord(const WordsRecord& record, ui::IndexPath indexPath)
{
    return std::make_shared<WordsDetailsView>(record, indexPath);
}

std::string WordsDetailsView::exampleText(const std::string& sentence)
{
    return sentence.empty() ? std::string("暂无例句") : trimmedBlanks(Word::withApostrophes(sentence));
}

WordsDetailsView::WordsDetailsView(const WordsRecord& record, ui::IndexPath indexPath) : indexPath_(indexPath)
{
    const bool tablet = ScreenHelpers::isTablet();
    const double W = ui::Device::current().screenSize().width;
    const double font = tablet ? 26 : 16;
    setName("WordsDetailsView");
    setBackgroundColor(ui::Color::rgb(64, 64, 64));
    ui::TextMetrics metrics;

    source_ = whiteLabel("sourceLabel", font);
    source_->setText(ScreenHelpers::filled("[出处]:%@", {record.reference}));
    // The text has to be set before this line, since the frame is measured from it, and everything
    // below starts from this frame's bottom.
    source_->setFrame({{10, 10}, metrics.lineSize(source_->text(), source_->font())});
    addSubview(source_);

    const double sourceBottom = source_->frame().maxY();
    const ui::Size picture = tablet ? ui::Size{340, 208} : ui::Size{170, 104};
    // A fifth of the free width goes to the left of the picture, the rest is room for the buttons.
    // On a 320-wide phone the picture runs from (320 - 170) * 0.2 = 30 to 200 and the buttons from
    // 230 to 290.
    image_ = std::make_shared<ui::ImageView>(ui::Rect{(W - picture.width) * 0.2, sourceBottom + 5, picture.width, picture.height});
    image_->setName("imageView");
    image_->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(image_);
    showPicture(record);

    // The id is text; atoi gives 0 when it is empty or does not start with a number.
    const int tag = std::atoi(record.notepadId.c_str());
    const ui::Size button = tablet ? ui::Size{120, 60} : ui::Size{60, 30};
    const double buttonX = image_->frame().maxX() + (tablet ? 90 : 30);
    const double reviewY = sourceBottom + 5 + (tablet ? 24 : 12);
    review_ = actionButton({buttonX, reviewY, button.width, button.height}, "reviewButton", "已复习", tag, true);
    delete_ = actionButton({buttonX, reviewY + button.height + (tablet ? 40 : 20), button.width, button.height},
                           "deleteButton", "删除", tag, false);

    translation_ = whiteLabel("translationLabel", font);
    translation_->setTextAlignment(ui::TextAlignment::Center);
    // The label spans from the left edge to the buttons and centres its text. On a 320-wide phone
    // that middle is 115, exactly under the picture's.
    translation_->setFrame({0, image_->frame().maxY() + 5, buttonX, tablet ? 40.0 : 20.0});
    translation_->setText(record.wordCN);
    addSubview(translation_);

    const double meaningBottom = translation_->frame().maxY();
    marker_ = whiteLabel("marker", font);
    marker_->setText("[例]");
    marker_->setTextColor(ui::Color::rgb(110, 160, 220));
    marker_->setFrame({{tablet ? 20.0 : 10.0, meaningBottom}, metrics.lineSize("[例]", marker_->font())});
    addSubview(marker_);

    sentence_ = whiteLabel("sentenceLabel", font);
    sentence_->setNumberOfLines(0);
    sentence_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    const std::string example = exampleText(record.sentence);
    sentence_->setAttributedText(WordHighlight::coloured(example, record.wordEN, kHighlight));
    const double exampleWidth = W - 50;
    // Measured with the same font and width as the frame below uses; change them together, or the
    // end of the example may be cut off.
    double exampleHeight = metrics.heightAtWidth(example, sentence_->font(), exampleWidth);
    // With no text the example takes no height, and the marker alone decides where the panel ends.
    if (example.empty()) exampleHeight = 0;
    sentence_->setFrame({marker_->frame().maxX() + 10, meaningBottom, exampleWidth, exampleHeight});
    addSubview(sentence_);

    // Whichever reaches lower, example or marker, sets the panel's height, plus a margin of 10.
    // This must stay after all the frames above.
    setFrame({0, 0, W, std::max(sentence_->frame().maxY(), marker_->frame().maxY()) + 10});
}

// Prefers the picture file on disk and turns to the address when there is no current round or its
// file does not exist. Needs image_ to be set already.
void WordsDetailsView::showPicture(const WordsRecord& record)
{
    if (auto round = TwoMinutesInfo::sharedInstance()) {
        Word word;
        // Only the English word is filled in, so the file is looked up with nothing else from the
        // record.
        word.wordEN = record.wordEN;
        const std::string file = WordMediaPreloader::pictureFile(*round, word);
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored)) return image_->setImage(ui::Image::fromFile(file));
    }
    const std::string address = WordMediaPreloader::pictureAddress(record.img);
    // The callback may run after the panel is gone. A weak pointer neither keeps the image view
    // alive nor touches a destroyed one.
    std::weak_ptr<ui::ImageView> weak = image_;
    ui::ImageCache::shared().setImage(*image_, address, ui::Image::named(kPlaceholder),
                                      [weak](std::optional<ui::Image> image, const std::string&) {
                                          auto view = weak.lock();
                                          // No image means the load failed, so the placeholder is
                                          // put back.
                                          if (view && !image) view->setImage(ui::Image::named(kPlaceholder));
                                      });
}

// Makes and adds one button; `review` decides which of the two delegate methods a tap calls.
std::shared_ptr<ui::Button> WordsDetailsView::actionButton(ui::Rect frame, const char* name, const char* title, int tag,
                                                           bool review)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setName(name);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(ui::Color::rgb(170, 170, 170));
    button->titleLabel().setFont(ui::Font::system(ScreenHelpers::isTablet() ? 26 : 16));
    button->setTag(tag);
    button->addTarget(
        [this, review](ui::Control& control) {
            auto delegate = delegate_.lock();
            // Without a living delegate a tap does nothing.
            if (!delegate) return;
            auto& sender = static_cast<ui::Button&>(control);
            if (review)
                delegate->wordsDetailsDidClickReviewButton(*this, sender, indexPath_);
            else
                delegate->wordsDetailsDidClickDeleteButton(*this, sender, indexPath_);
        },
        ui::TouchUpInside);
    addSubview(button);
    return button;
}
