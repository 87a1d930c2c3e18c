#include "practice/ExerciseSentenceList.h"

#include "core/AppSetting.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/SentenceResult.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "practice/ExerciseControls.h"
#include "practice/ExercisePlayAll.h"
#include "practice/ExerciseSteps.h"
#include "practice/ExerciseViewController.h"
#include "practice/PracticeMode.h"
#include "practice/SentenceTableCell.h"

#include <algorithm>
#include <string>
#include <utility>

namespace practice {

int ExerciseSentenceList::numberOfRows(ui::TableView&, int)
{
    return static_cast<int>(screen_.sentenceCount());
}

std::shared_ptr<ui::TableViewCell> ExerciseSentenceList::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const std::string identifier = "myCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<SentenceTableCell>(table.dequeueReusableCell(identifier));
    if (!cell) cell = std::make_shared<SentenceTableCell>(identifier, screen_.tablet_);
    refreshTableViewCell(*cell, path.row);
    return cell;
}

double ExerciseSentenceList::measure(const std::string& text, bool sentence) const
{
    const ui::Font font =
        sentence ? ui::Font::named("Arial", screen_.tablet_ ? 28 : 20) : ui::Font::system(screen_.tablet_ ? 24 : 16);
    const double height = ui::FontMetrics::shared().sizeOf(text, font, screen_.tablet_ ? 660 : 220).height;
    return std::min(height, 1000.0);
}

// Before the first start the first row is shown as the current one, so that the controls stand below
// its text instead of over it.
std::int64_t ExerciseSentenceList::shownSentenceRow() const
{
    return std::max<std::int64_t>(screen_.currentSentenceIndex_, 0);
}

std::optional<double> ExerciseSentenceList::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const auto sentence = screen_.sentenceAt(path.row);
    if (!sentence) return std::nullopt;
    const auto stored = screen_.result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    double height = measure(stored ? stored->sentenceDisplay.text() : sentence->contentString, true) + 20;
    if (ExerciseViewController::setting().shouldDisplayTranslation)
        height += measure(sentence->nativeContentString, false) + 5;
    // The current row makes room for the control strip below its sentence: 74 points high on a phone, 120 on a
    // tablet, with a few points to spare.
    if (path.row == shownSentenceRow()) height += screen_.tablet_ ? 126 : 80;
    return height + 5;
}

void ExerciseSentenceList::refreshTableViewCell(SentenceTableCell& cell, int row)
{
    const auto sentence = screen_.sentenceAt(row);
    if (!sentence) return;
    const bool current = row == shownSentenceRow();
    cell.contentView().setBackgroundColor(current ? ui::Color::whiteColor() : ui::Color::rgb(239, 239, 239));
    if (sentence->roleName == "A" || sentence->roleName == "B") {
        const bool boy = sentence->roleName == "A";
        cell.headImage().setImage(ui::Image::named(screen_.tablet_ ? (boy ? "BoyPic_iPad.png" : "GirlPic_iPad.png")
                                                                   : (boy ? "touxiangM.png" : "touxiangW.png")));
    } else {
        for (ui::View* view :
             {static_cast<ui::View*>(&cell.contentLabel()), static_cast<ui::View*>(&cell.nativeContentLabel()),
              static_cast<ui::View*>(&screen_.controls_->panel())}) {
            if (view == &screen_.controls_->panel() && !current) continue;
            view->setFrame({{30, view->frame().origin.y}, view->frame().size});
        }
    }
    const auto stored = screen_.result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    const bool masked =
        stored && screen_.exerciseMode_ == mode::kRecitation &&
        !(stored->isReturnCodePositive && stored->currentScore >= ExerciseViewController::setting().passScore) &&
        stored->exerciseCount < 2;
    if (!masked) refreshTexts(cell, *sentence, stored.get(), current);
    if (current) {
        // Named after its sentence, so that a reader of the screen (and a flow) can tell which sentence is current.
        screen_.controls_->panel().setName("第" + std::to_string(row + 1) + "句");
        attachControls(cell, stored != nullptr);
    }
}

void ExerciseSentenceList::refreshTexts(SentenceTableCell& cell, const Sentence& sentence, const SentenceResult* stored,
                                        bool current)
{
    ui::Label& content = cell.contentLabel();
    const ui::Rect frame = content.frame();
    if (stored) {
        const double height = measure(stored->sentenceDisplay.text(), true) + 5;
        content.setFrame({frame.origin, {screen_.tablet_ ? 660.0 : 220.0, height}});
        content.setAttributedText(current ? stored->highlightedSentenceDisplay : stored->sentenceDisplay);
        placeTranslation(cell, sentence);
        cell.cellFace().setHidden(!current);
        cell.cellScore().setHidden(screen_.exerciseMode_ == mode::kRecitation);
        const ui::Rect score = cell.cellScore().frame();
        cell.cellScore().setFrame(
            {{score.origin.x, (content.frame().size.height + cell.nativeContentLabel().frame().size.height) / 2},
             score.size});
        return;
    }
    cell.cellScore().setHidden(true);
    cell.cellFace().setHidden(true);
    std::string text = sentence.contentString;
    if (screen_.exerciseMode_ == mode::kRecitation) text = current ? text.substr(0, text.find(' ')) : " ";
    content.setFrame({frame.origin, {frame.size.width, measure(text, true) + 5}});
    ui::AttributedText attributed(text);
    attributed.setFont(0, text.size(), ui::Font::named("Arial", screen_.tablet_ ? 28 : 20));
    attributed.setColor(0, text.size(), ui::Color::black());
    content.setAttributedText(attributed);
    placeTranslation(cell, sentence);
    cell.cellScore().setText("");
    cell.cellFace().setImage(std::nullopt);
}

void ExerciseSentenceList::placeTranslation(SentenceTableCell& cell, const Sentence& sentence)
{
    ui::Label& native = cell.nativeContentLabel();
    const ui::Rect content = cell.contentLabel().frame();
    if (!ExerciseViewController::setting().shouldDisplayTranslation) {
        native.setText("");
        native.setFrame({native.frame().origin, {native.frame().size.width, 0}});
        return;
    }
    native.setFrame({{native.frame().origin.x, content.origin.y + content.size.height + 5},
                     {native.frame().size.width, measure(sentence.nativeContentString, false)}});
    native.setText(sentence.nativeContentString);
    native.setTextColor(ui::Color::rgb(105, 105, 105));
}

void ExerciseSentenceList::attachControls(SentenceTableCell& cell, bool scored)
{
    ui::ImageView& panel = screen_.controls_->panel();
    cell.addSubview(screen_.controls_->panelPtr());
    screen_.controls_->playRing().setHidden(false);
    screen_.controls_->recordRing().setHidden(false);
    screen_.controls_->feedbackButton().setHidden(screen_.exerciseMode_ == mode::kRecitation ||
                                                  screen_.exerciseMode_ == mode::kReadThrough);
    screen_.scoreLabel_ = cell.cellScorePtr();
    screen_.scoreLabel_->setBackgroundColor(ui::Color::clear());
    screen_.scoreFaceImageView_ = cell.cellFacePtr();
    const ui::Rect content = cell.contentLabel().frame();
    const double below = content.origin.y + content.size.height + cell.nativeContentLabel().frame().size.height;
    panel.setFrame({{panel.frame().origin.x, below + 15}, panel.frame().size});
    const ui::Rect score = cell.cellScore().frame();
    cell.cellScore().setFrame({{score.origin.x, below + 25}, score.size});
    screen_.steps_->initProgress(!scored);
}

void ExerciseSentenceList::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    if (screen_.playAll_.isActive() || screen_.playAllRecord_.isActive()) {
        const bool references = screen_.playAll_.isActive();
        const int tag = references ? ExerciseViewController::kLeavePlayAllAlertTag
                                   : ExerciseViewController::kLeavePlayAllRecordAlertTag;
        ScreenHelpers::showAlert("提示", references ? "离开全文播放，进行跟读" : "离开跟读全放，进行跟读", "取消",
                                 {"确定"}, tag, screen_.self());
        screen_.isPause_ = true;
        screen_.playAllRuns_->toggleRun(references ? screen_.playAll_ : screen_.playAllRecord_);
        return;
    }
    if (mode::isAutomatic(screen_.exerciseMode_)) {
        ScreenHelpers::showAlert("温馨提示", "您当前处于自动模式，不能点击，点击模式按钮，切换手动练习模式！", "确定");
    } else {
        chooseSentence(path.row);
    }
    screen_.currentAudioTime_ = -1;
    table.deselectRow(path, false);
    screen_.setDotColor();
    if (screen_.exerciseMode_ != mode::kSingleSentence) return;
    screen_.controls_->stopRings();
    screen_.later(0.5, [](ExerciseViewController& screen) { screen.playProgressAction(); });
}

void ExerciseSentenceList::chooseSentence(int row)
{
    if (screen_.currentSentenceIndex_ < 0) screen_.currentSentenceIndex_ = 0;
    if (row < 0 || row >= screen_.sentenceCount()) return;
    if (const auto sentence = screen_.sentenceAt(screen_.currentSentenceIndex_)) {
        const auto stored = screen_.result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
        if (stored && stored->isReturnCodePositive)
            screen_.playFaceAnimationIsGood(stored->currentScore >= ExerciseViewController::setting().passScore, false);
    }
    screen_.currentSentenceIndex_ = row;
    screen_.tableView_->reloadData();
    if (screen_.exerciseMode_ != mode::kListenSpeakApart) return;
    screen_.state_ = 1;
    screen_.steps_->runSoundStep();
    screen_.feedbackState_ = 0;
    screen_.isHideFeedbackButton_ = true;
    screen_.controls_->feedbackButton().setHidden(true);
}

}  // namespace practice
