/*
 * Draws the strip of four column titles over the notebook's rows. The constructor creates the
 * labels with empty frames, the setters change their texts, and layoutSubviews gives them their
 * places, two counted from the left edge and two from the right.
 */
#include "vocabulary/HeaderView.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/FontMetrics.h"
#include "vocabulary/VocabularyViews.h"

#include <algorithm>

HeaderView::HeaderView(ui::Rect frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::rgb(228, 228, 228));
    const double font = VocabularyViews::size(24, 14);
    auto make = [&](const char* name, ui::TextAlignment alignment) {
        auto label = VocabularyViews::label({}, name, font, ui::Color::rgb(102, 102, 102), alignment);
        label->setBackgroundColor(ui::Color::clear());
        addSubview(label);
        return label;
    };
    word_ = make("wordTitle", ui::TextAlignment::Left);
    reviewCount_ = make("reviewCountTitle", ui::TextAlignment::Left);
    lastReview_ = make("lastReviewTitle", ui::TextAlignment::Right);
    review_ = make("reviewTitle", ui::TextAlignment::Center);
}

// The two spaces indent the title, as its column starts at x = 0; they are part of the label's
// text.
void HeaderView::setWordTitle(const std::string& title) { word_->setText("  " + title); }
void HeaderView::setReviewCountTitle(const std::string& title) { reviewCount_->setText(title); }
void HeaderView::setLastReviewTitle(const std::string& title) { lastReview_->setText(title); }
void HeaderView::setReviewTitle(const std::string& title) { review_->setText(title); }

void HeaderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height;
    const double wordWidth = VocabularyViews::size(300, 120), countWidth = VocabularyViews::size(160, 80);
    // The review column keeps its title whole and off the screen's edge.
    const double edge = VocabularyViews::size(12, 8);
    // The title is measured on every layout pass, so the column follows the text and font the
    // label has then. With a minimum of 35, a title 28 wide keeps 35, while one 40 wide gets 44.
    const double title = ui::FontMetrics::shared().widthOf(review_->text(), review_->font());
    const double reviewWidth = std::max(VocabularyViews::size(60, 35), title + 4);
    const double lastWidth = VocabularyViews::size(280, 100);
    word_->setFrame({0, 0, wordWidth, h});
    reviewCount_->setFrame({wordWidth, 0, countWidth, h});
    review_->setFrame({w - edge - reviewWidth, 0, reviewWidth, h});
    lastReview_->setFrame({w - edge - reviewWidth - 10 - lastWidth, 0, lastWidth, h});
}
