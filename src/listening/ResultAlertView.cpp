/*
 * Builds a score report from one result, all of it in the constructor: first the card, then on it
 * the score ring, the rows and the buttons with the status line. Places come from one of two fixed
 * tables, for phone or tablet. Afterwards only the second button and the status line change, when
 * the owner passes on an upload state. Both buttons share one action that hands the tag to the
 * delegate; closing the report is left to the delegate's side.
 */
#include "listening/ResultAlertView.h"

#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "listening/ResultButton.h"


// Places on the card, which is laid out for the card picture (its two buttons near the bottom, the status line
// on the card under them).
struct ResultAlertView::Geometry {
    // The card is placed on the screen; the other places are relative to the card.
    ui::Rect card, ring;
    double scoreFontSize;
    double captionX, captionWidth, valueX, valueWidth, firstRowY, rowHeight;
    ui::Rect close;
    // Just a point, because ResultButton sets its own size.
    ui::Point upload;
    double statusGap, statusFontSize;
};

namespace {
const ui::Color kRingColor = ui::Color::rgb(20, 185, 214);
const ui::Color kTrackColor = ui::Color::rgb(214, 240, 246); // the ring's colour, pale: the circle a score fills
const ui::Color kGoodColor = ui::Color::rgb(8, 241, 15);
const ui::Color kGeneralColor = ui::Color::rgb(255, 102, 0);
const ui::Color kBadColor = ui::Color::rgb(239, 8, 3);
const ui::Color kStatusColor = ui::Color::rgb(90, 90, 90);  // reads on the white card under the buttons
const ui::Font kCaptionFont = ui::Font::system(17); // the labels' default

// The limits belong to the upper band, and the score is compared unrounded: 85 gets the first
// colour, 84.6 the second.
ui::Color scoreColor(double score)
{
    if (score >= 85) return ui::Color::rgb(31, 187, 123);
    if (score >= 70) return ui::Color::rgb(242, 151, 23);
    if (score >= 60) return ui::Color::rgb(246, 36, 90);
    return ui::Color::rgb(136, 136, 153);
}

struct Rating {
    const char* word;
    ui::Color color;
};

// The completeness factor counts what was left out: the smaller, the better.
Rating completenessRating(double complete)
{
    // 0.4 still counts as the middle rating. addRows() withholds counts above the same limit, so
    // the two have to change together.
    if (complete <= 0.2) return {"好", kGoodColor};
    if (complete <= 0.4) return {"中", kGeneralColor};
    return {"差", kBadColor};
}

std::string count(std::int64_t value) { return std::to_string(value); }

std::shared_ptr<ui::Label> label(ui::Rect frame, std::string text, ui::Font font, ui::Color color)
{
    auto made = std::make_shared<ui::Label>(frame, std::move(text));
    made->setFont(std::move(font));
    made->setTextColor(color);
    return made;
}
} // namespace

const ResultAlertView::Geometry& ResultAlertView::geometry()
{
    // The values are matched to the fields of Geometry by order alone, so a field added in the
    // middle shifts all that follow. On the phone the fifth row ends at 96 + 5 * 28 = 236, clear
    // of the close button at 268.
    static const Geometry phone{{10, 90, 300, 344}, {28, 126, 88, 88}, 24, 130, 90, 220, 70, 96, 28,
                                {13, 268, 133, 43}, {175, 272}, 5, 14};
    static const Geometry tablet{{204, 180, 360, 420}, {35, 155, 103, 103}, 36, 160, 100, 260, 90, 110, 34,
                                 {15, 325, 160, 52}, {220, 333}, 15, 16};
    return ScreenHelpers::isTablet() ? tablet : phone;
}

// The result must not be null: its fields are read while the views are built. Later changes to it
// do not reach the score or the rows.
ResultAlertView::ResultAlertView(std::shared_ptr<Result> result, bool isExercise)
    : ui::View(ui::Device::current().screenBounds()), result_(std::move(result))
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.8));
    setUserInteractionEnabled(true);
    card_ = std::make_shared<ui::ImageView>(geometry().card, ui::Image::named("chengjibaogao.png"));
    // The buttons are subviews of the card, so the picture has to let touches through to them.
    card_->setUserInteractionEnabled(true);
    addSubview(card_);
    addScore();
    addRows();
    addButtons(isExercise);
}

void ResultAlertView::addScore()
{
    const Geometry& g = geometry();
    ring_ = std::make_shared<CircularProgress>(g.ring, kRingColor, 9, "score", result_->totalScore / 100);
    ring_->setTrackColor(kTrackColor);
    ring_->setUserInteractionEnabled(false);
    card_->addSubview(ring_);
    const double score = result_->totalScore;
    // Uses the ring's own frame and is added after it, so the number stands in the middle of the
    // ring. The cast cuts the fraction off: 84.6 reads 84.
    scoreLabel_ = label(g.ring, std::to_string(static_cast<int>(score)), ui::Font::boldSystem(g.scoreFontSize),
                        scoreColor(score));
    scoreLabel_->setTextAlignment(ui::TextAlignment::Center);
    card_->addSubview(scoreLabel_);
}

void ResultAlertView::addRows()
{
    if (result_->resultType == Result::Dictation) {
        // The names let a value label be found with viewNamed(); dictation has no "generalValue"
        // or "completeValue".
        addRow(0, "字母数：", count(result_->totalChar), kRingColor, "countValue");
        addRow(1, "正确：", count(result_->good), kGoodColor, "goodValue");
        addRow(2, "错误：", count(result_->bad), kBadColor, "badValue");
        return;
    }
    // Counts of a result that left out too much say little, so they are withheld.
    const bool withheld = result_->resultType == Result::FollowRead && result_->complete > 0.4;
    // The total is shown in either case. A follow-read result with 0.45 left out shows "-" in the
    // three grade rows, beside the lowest completeness rating.
    const auto shown = [withheld](std::int64_t value) { return withheld ? std::string("-") : count(value); };
    addRow(0, "总音节数", count(result_->totalSyllable()), kRingColor, "countValue");
    addRow(1, "好", shown(result_->good), kGoodColor, "goodValue");
    addRow(2, "中", shown(result_->general()), kGeneralColor, "generalValue");
    addRow(3, "差", shown(result_->bad), kBadColor, "badValue");
    addCompletenessRow(4);
}

void ResultAlertView::addRow(int row, const std::string& caption, const std::string& value, ui::Color valueColor,
                             const std::string& name)
{
    const Geometry& g = geometry();
    // Rows count from zero: on a phone row 2 starts at 96 + 2 * 28 = 152.
    const double y = g.firstRowY + row * g.rowHeight;
    card_->addSubview(label({g.captionX, y, g.captionWidth, g.rowHeight}, caption, kCaptionFont, ui::Color::black()));
    auto valueLabel = label({g.valueX, y, g.valueWidth, g.rowHeight}, value, ui::Font::system(22), valueColor);
    valueLabel->setName(name);
    card_->addSubview(valueLabel);
}

void ResultAlertView::addCompletenessRow(int row)
{
    const Rating rating = completenessRating(result_->complete);
    addRow(row, "完整度", rating.word, rating.color, "completeValue");
    // Finds the label that addRow() has just added, to make it bold. The name must be the same in
    // both lines and belong to a label, since neither the lookup nor the cast is checked.
    auto* word = static_cast<ui::Label*>(card_->viewNamed("completeValue"));
    word->setFont(ui::Font::boldSystem(22));
}

void ResultAlertView::addButtons(bool isExercise)
{
    const Geometry& g = geometry();
    const auto action = [this](ui::Control& sender) { buttonAction(sender); };
    closeButton_ = std::make_shared<ui::Button>(g.close);
    closeButton_->setTag(kCloseTag);
    closeButton_->addTarget(action, ui::TouchUpInside);
    card_->addSubview(closeButton_);

    uploadButton_ = std::make_shared<ResultButton>(g.upload);
    if (ScreenHelpers::isTablet()) uploadButton_->customTitleLabel().setFont(ui::Font::system(22));
    uploadButton_->addTarget(action, ui::TouchUpInside);
    // Runs once the button exists, because both calls write to it. A result opened from a list
    // that is already uploaded gets "更多" as well.
    if (!isExercise && !result_->isResultUpload) showUploadAgainButton();
    else showGoOnButton();
    card_->addSubview(uploadButton_);

    const ui::Rect close = g.close;
    // Starts empty, across the whole card. On a phone it begins at 268 + 43 + 5 = 316 and ends at
    // 336, inside the card's height of 344.
    progressLabel_ = label({0, close.origin.y + close.size.height + g.statusGap, g.card.size.width, 20}, "",
                           ui::Font::system(g.statusFontSize), kStatusColor);
    progressLabel_->setTextAlignment(ui::TextAlignment::Center);
    progressLabel_->setTag(static_cast<int>(result_->sentencesNum));
    card_->addSubview(progressLabel_);
}

void ResultAlertView::showGoOnButton()
{
    // Tag and title change together: the delegate sees only the tag, the user only the title.
    uploadButton_->setTag(kMoreTag);
    uploadButton_->setCustomTitle("更多");
}

void ResultAlertView::showUploadAgainButton()
{
    uploadButton_->setTag(kUploadAgainTag);
    uploadButton_->setCustomTitle("重新上传");
}

std::string ResultAlertView::uploadStateText(UploadState state)
{
    // With no default case, a compiler can warn about a state that has no text here.
    switch (state) {
    case UploadState::Started: return "成绩上传中...";
    case UploadState::ScoreAccepted: return "录音文件上传中...";
    case UploadState::Finished: return "成绩上传成功";
    case UploadState::ScoreFailedNoConnection: return "成绩上传失败，请检查网络连接";
    case UploadState::ScoreFailed: return "成绩上传失败";
    case UploadState::RecordingsFailed: return "声音上传失败";
    case UploadState::NothingRead: return "没有听到朗读，成绩未上传";
    }
    return {};
}

void ResultAlertView::showUploadState(UploadState state)
{
    progressLabel_->setText(uploadStateText(state));
    // Started and ScoreAccepted leave the button as it is, while the three failures offer another
    // upload. A state added later would count as a failure unless it is named here.
    if (state == UploadState::Finished || state == UploadState::NothingRead) showGoOnButton();
    else if (state != UploadState::Started && state != UploadState::ScoreAccepted) showUploadAgainButton();
}

void ResultAlertView::showInView(ui::View& view)
{
    // Set before the report joins the view, so that it does not flash up at full strength ahead of
    // the fade.
    setAlpha(0);
    view.addSubview(shared_from_this());
    ui::ViewAnimator::shared().animate(kFadeDuration, [this] { setAlpha(1); });
}

void ResultAlertView::dismiss()
{
    auto weak = std::weak_ptr<View>(shared_from_this());
    // The completion holds a weak pointer, so a report that is destroyed during the fade is simply
    // skipped; otherwise it is removed only once the fade ends.
    ui::ViewAnimator::shared().animate(kFadeDuration, [this] { setAlpha(0); }, [weak](bool) {
        if (auto self = weak.lock()) static_cast<ResultAlertView&>(*self).didDismiss();
    });
}

void ResultAlertView::didDismiss() { removeFromSuperview(); }

void ResultAlertView::buttonAction(ui::Control& sender)
{
    // Does nothing more than report: the card stays up until the owner dismisses it.
    if (auto owner = delegate_.lock()) owner->resultAlertViewDidPressButtonTag(*this, sender.tag());
}
