/*
 * Draws the share of wrong answers as a blue ring over a full grey one, with the counts inside and
 * the percentage in a badge. The constructor builds all views with the blue ring at zero, and
 * setResult then fills them; it overwrites every value, so it can be called again for another
 * result.
 */
#include "vocabulary/ErrorProgressView.h"

#include "core/ReplyValue.h"
#include "core/vocabulary/StudyGameResult.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "vocabulary/VocabularyViews.h"

#include <cstdio>

namespace {

const ui::Color kBlue = ui::Color::rgb(72, 127, 251);

} // namespace

ErrorProgressView::ErrorProgressView(ui::Rect frame) : ui::View(frame)
{
    const double w = frame.size.width, h = frame.size.height, line = VocabularyViews::size(12, 6);
    auto background = std::make_shared<CircularProgress>(ui::Rect{0, 0, w, h}, ui::Color::rgb(172, 183, 194), line,
                                                         "backgroundProgress", 1.0);
    // Same frame and line width as the grey ring and added after it, so the blue arc covers the
    // wrong share and the grey remains for the rest.
    circleProgressView_ = std::make_shared<CircularProgress>(ui::Rect{0, 0, w, h}, kBlue, line, "progress", 0.0);
    background->setUserInteractionEnabled(false);
    circleProgressView_->setUserInteractionEnabled(false);
    addSubview(background);
    addSubview(circleProgressView_);
    const double titleTop = VocabularyViews::size(20, 10), titleHeight = VocabularyViews::size(50, 25);
    auto title = VocabularyViews::label({0, titleTop, w, titleHeight}, "", VocabularyViews::size(30, 15), ui::Color::black());
    title->setText("错误");
    const double countHeight = VocabularyViews::size(80, 40);
    errorCountLabel_ = VocabularyViews::label({0, titleTop + titleHeight, w, countHeight}, "errorCount",
                                              VocabularyViews::size(70, 35), kBlue);
    totalCountLabel_ = VocabularyViews::label({0, titleTop + titleHeight + countHeight, w, VocabularyViews::size(40, 20)},
                                              "errorTotal", VocabularyViews::size(28, 14), ui::Color::black());
    for (const auto& label : {title, errorCountLabel_, totalCountLabel_}) background->addSubview(label);
    // The badge starts 10 inside the right edge and 10 above the top, so most of it and its
    // caption lie outside this view's frame. Clipping this view to its bounds would cut them off.
    const double badge = VocabularyViews::size(72, 36), top = -10;
    errorRateLabel_ = VocabularyViews::label({w - 10, top, badge, badge}, "errorRate", VocabularyViews::size(24, 12),
                                             ui::Color::whiteColor());
    errorRateLabel_->setBackgroundColor(kBlue);
    // Half the side as radius turns the square label into a circle, with clipping on so the blue
    // fill follows it.
    errorRateLabel_->layer().cornerRadius = badge / 2;
    errorRateLabel_->setClipsToBounds(true);
    auto rateTitle = VocabularyViews::label({w - 10 + badge + 5, top, VocabularyViews::size(100, 50), VocabularyViews::size(60, 30)},
                                            "", VocabularyViews::size(32, 16), kBlue);
    rateTitle->setText("错误率");
    addSubview(errorRateLabel_);
    addSubview(rateTitle);
}

void ErrorProgressView::setResult(const StudyGameResult& result)
{
    errorCountLabel_->setText(result.errorCount);
    totalCountLabel_->setText("总 " + result.totalCount);
    const auto total = ReplyValue::integerOfText(result.totalCount);
    // An empty round gives 0 instead of a division by zero. The casts keep the fraction: 3 errors
    // of 20 give 0.15, where whole numbers would give 0.
    const double rate = total == 0 ? 0 : static_cast<double>(ReplyValue::integerOfText(result.errorCount)) / static_cast<double>(total);
    char text[32];
    // Rounds to whole per cent: 0.15 gives "15%", 2 of 3 gives "67%".
    std::snprintf(text, sizeof text, "%.f%%", rate * 100);
    errorRateLabel_->setText(text);
    // The ring takes the fraction itself, not the percentage.
    circleProgressView_->setStrokeEnd(rate);
}
