/*
 * Feeds the sentence table of the follow-read screen: it measures the rows, fills the cells, moves
 * the one control strip into the current row and turns a tap into a choice of sentence. What a row
 * shows is derived from the shared round, mainly the current index, the stored sentence results
 * and the mode, so a change of these needs a reload of the table. Row heights are computed apart
 * from the frames set in the cells, so a change to one has to be matched in the other. Within a
 * cell the text is placed first, then the translation, then the controls, each from the frames
 * before it.
 */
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
#include "practice/ExerciseState.h"
#include "practice/ExerciseTerms.h"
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
    // The row is part of the identifier, so a reused cell comes back to the row it was made for.
    // That matters in refreshTableViewCell, which can leave the cell's old texts standing.
    const std::string identifier = "myCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<SentenceTableCell>(table.dequeueReusableCell(identifier));
    if (!cell) cell = std::make_shared<SentenceTableCell>(identifier, shared_.tablet);
    refreshTableViewCell(*cell, path.row);
    return cell;
}

double ExerciseSentenceList::measure(const std::string& text, bool sentence) const
{
    // Font and width have to match those of the labels, or the text is cut off or leaves a gap.
    // Sentences are measured in Arial, translations in the system font, both wrapped at 660 points
    // on a tablet and 220 on a phone.
    const ui::Font font =
        sentence ? ui::Font::named("Arial", shared_.tablet ? 28 : 20) : ui::Font::system(shared_.tablet ? 24 : 16);
    const double height = ui::FontMetrics::shared().sizeOf(text, font, shared_.tablet ? 660 : 220).height;
    return std::min(height, 1000.0);
}

// Before the first start the first row is shown as the current one, so that the controls stand below
// its text instead of over it.
std::int64_t ExerciseSentenceList::shownSentenceRow() const
{
    return std::max<std::int64_t>(shared_.currentSentenceIndex, 0);
}

std::optional<double> ExerciseSentenceList::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const auto sentence = screen_.sentenceAt(path.row);
    if (!sentence) return std::nullopt;
    const auto stored = shared_.result->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    // A scored sentence is measured by its display text, because that is what refreshTexts puts in
    // the label.
    double height = measure(stored ? stored->sentenceDisplay.text() : sentence->contentString, true) + 20;
    if (ExerciseTerms::setting().shouldDisplayTranslation)
        height += measure(sentence->nativeContentString, false) + 5;
    // The current row makes room for the control strip below its sentence: 74 points high on a phone, 120 on a
    // tablet, with a few points to spare.
    if (path.row == shownSentenceRow()) height += shared_.tablet ? 126 : 80;
    // On a phone, a sentence measuring 24 with a translation of 19 gives 24 + 20 + 19 + 5 + 5 = 73
    // points, and 153 when the row is the current one.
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
        cell.headImage().setImage(ui::Image::named(shared_.tablet ? (boy ? "BoyPic_iPad.png" : "GirlPic_iPad.png")
                                                                   : (boy ? "touxiangM.png" : "touxiangW.png")));
    } else {
        // Without a head picture the texts start further left, at x = 30.
        for (ui::View* view :
             {static_cast<ui::View*>(&cell.contentLabel()), static_cast<ui::View*>(&cell.nativeContentLabel()),
              static_cast<ui::View*>(&screen_.controls().panel())}) {
            // The strip is shared by all rows, so only the current row may move it.
            if (view == &screen_.controls().panel() && !current) continue;
            view->setFrame({{30, view->frame().origin.y}, view->frame().size});
        }
    }
    const auto stored = shared_.result->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    // A recited sentence that has not passed stays hidden until its second try. With a pass score
    // of 60, a 45 on the first try leaves the cell's texts as they were; at an exercise count of 2
    // the full sentence is shown.
    const bool masked =
        stored && shared_.exerciseMode == mode::kRecitation &&
        !(stored->isReturnCodePositive && stored->currentScore >= ExerciseTerms::setting().passScore) &&
        stored->exerciseCount < 2;
    if (!masked) refreshTexts(cell, *sentence, stored.get(), current);
    if (current) {
        // Named after its sentence, so that a reader of the screen (and a flow) can tell which sentence is current.
        screen_.controls().panel().setName("第" + std::to_string(row + 1) + "句");
        // Comes after the texts, since the strip is placed from their frames.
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
        content.setFrame({frame.origin, {shared_.tablet ? 660.0 : 220.0, height}});
        content.setAttributedText(current ? stored->highlightedSentenceDisplay : stored->sentenceDisplay);
        placeTranslation(cell, sentence);
        cell.cellFace().setHidden(!current);
        cell.cellScore().setHidden(shared_.exerciseMode == mode::kRecitation);
        const ui::Rect score = cell.cellScore().frame();
        // Puts the score at half the height of both texts: 60 and 40 points give y = 50. In the
        // current row attachControls moves it again, beside the strip.
        cell.cellScore().setFrame(
            {{score.origin.x, (content.frame().size.height + cell.nativeContentLabel().frame().size.height) / 2},
             score.size});
        return;
    }
    cell.cellScore().setHidden(true);
    cell.cellFace().setHidden(true);
    std::string text = sentence.contentString;
    // In recitation the current row gives only the first word as a cue, "How" for "How are you",
    // and the other rows stay blank. A text without a space is shown whole, as find then returns
    // npos.
    if (shared_.exerciseMode == mode::kRecitation) text = current ? text.substr(0, text.find(' ')) : " ";
    content.setFrame({frame.origin, {frame.size.width, measure(text, true) + 5}});
    ui::AttributedText attributed(text);
    attributed.setFont(0, text.size(), ui::Font::named("Arial", shared_.tablet ? 28 : 20));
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
    if (!ExerciseTerms::setting().shouldDisplayTranslation) {
        native.setText("");
        // The height has to be 0, not just the text empty, because the score and the control strip
        // are placed by adding this label's height.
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
    ui::ImageView& panel = screen_.controls().panel();
    cell.addSubview(screen_.controls().panelPtr());
    screen_.controls().playRing().setHidden(false);
    screen_.controls().recordRing().setHidden(false);
    screen_.controls().feedbackButton().setHidden(shared_.exerciseMode == mode::kRecitation ||
                                                  shared_.exerciseMode == mode::kReadThrough);
    // The round's score label and face now point into this cell, so code that writes them through
    // the shared state, such as startFreshRound, reaches the current row.
    shared_.scoreLabel = cell.cellScorePtr();
    shared_.scoreLabel->setBackgroundColor(ui::Color::clear());
    shared_.scoreFaceImageView = cell.cellFacePtr();
    const ui::Rect content = cell.contentLabel().frame();
    // With the sentence at y = 10, 50 points high, and a translation of 30, this is 90: the strip
    // goes to 105 and the score to 115. The 5 points between the two texts are not counted here
    // and come out of the strip's margin of 15.
    const double below = content.origin.y + content.size.height + cell.nativeContentLabel().frame().size.height;
    panel.setFrame({{panel.frame().origin.x, below + 15}, panel.frame().size});
    const ui::Rect score = cell.cellScore().frame();
    cell.cellScore().setFrame({{score.origin.x, below + 25}, score.size});
    screen_.steps().initProgress(!scored);
}

void ExerciseSentenceList::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    // While a run is active a tap does not choose a sentence. The alert's tag tells answerAlert
    // which run the answer is for, and the tapped row is not passed on.
    if (shared_.playAll.isActive() || shared_.playAllRecord.isActive()) {
        const bool references = shared_.playAll.isActive();
        const int tag = references ? ExerciseTerms::kLeavePlayAllAlertTag
                                   : ExerciseTerms::kLeavePlayAllRecordAlertTag;
        ScreenHelpers::showAlert("提示", references ? "离开全文播放，进行跟读" : "离开跟读全放，进行跟读", "取消",
                                 {"确定"}, tag, screen_.alertDelegate());
        shared_.isPause = true;
        screen_.playAllRuns().toggleRun(references ? shared_.playAll : shared_.playAllRecord);
        return;
    }
    // Automatic modes choose the sentence themselves, so a tap is only explained and the current
    // index stays.
    if (mode::isAutomatic(shared_.exerciseMode)) {
        ScreenHelpers::showAlert("温馨提示", "您当前处于自动模式，不能点击，点击模式按钮，切换手动练习模式！", "确定");
    } else {
        chooseSentence(path.row);
    }
    shared_.currentAudioTime = -1;
    table.deselectRow(path, false);
    screen_.setDotColor();
    if (shared_.exerciseMode != mode::kSingleSentence) return;
    // The rings are stopped at once, so that none is still sweeping for the old sentence when the
    // new one starts half a second later.
    screen_.controls().stopRings();
    screen_.later(0.5, [this] { screen_.playProgressAction(); });
}

void ExerciseSentenceList::chooseSentence(int row)
{
    // The index can be negative before the first start; it is raised to 0 so that the lookup below
    // has a sentence to ask for.
    if (shared_.currentSentenceIndex < 0) shared_.currentSentenceIndex = 0;
    if (row < 0 || row >= screen_.sentenceCount()) return;
    if (const auto sentence = screen_.sentenceAt(shared_.currentSentenceIndex)) {
        const auto stored = shared_.result->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
        // Looks at the sentence being left, so it has to come before the index changes. Its face
        // is played without sound, and only if its reading was accepted.
        if (stored && stored->isReturnCodePositive)
            screen_.playFaceAnimationIsGood(stored->currentScore >= ExerciseTerms::setting().passScore, false);
    }
    shared_.currentSentenceIndex = row;
    // Both the extra height and the control strip belong to the current row, so the rows have to
    // be rebuilt once the index has moved.
    shared_.tableView->reloadData();
    if (shared_.exerciseMode != mode::kListenSpeakApart) return;
    shared_.step = 1;
    screen_.steps().runSoundStep();
    shared_.feedbackState = 0;
    shared_.isHideFeedbackButton = true;
    // attachControls shows this button in the listen-speak-apart mode when it fills the current
    // row, so it is hidden here after the reload.
    screen_.controls().feedbackButton().setHidden(true);
}

}  // namespace practice
