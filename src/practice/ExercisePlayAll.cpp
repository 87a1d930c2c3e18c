/*
 * Drives two play-all runs, one over the reference sentences and one over the recordings, which
 * share the table, the flags and the player. askOrToggleRun() may ask first, then toggleRun()
 * pauses or starts a run. playNext() picks a row, scrolls to it, tints it and plays its sound;
 * runGoOn() greys that row and moves on. finishRun() resets the run when no row is left or
 * playback fails. isPause is true while a run plays: it means that the next tap pauses.
 */
#include "practice/ExercisePlayAll.h"

#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "practice/ExerciseState.h"
#include "practice/ExerciseTerms.h"
#include "practice/PlayAllRun.h"
#include "practice/SentenceRound.h"

namespace practice {

const ui::Color ExercisePlayAll::kPlayedRow = ui::Color::rgb(239, 239, 239);

// "取消" goes on with the paused run; "确定" leaves it for the first sentence.
void ExercisePlayAll::answerLeavePlayAll(practice::PlayAllRun& run, int index)
{
    if (index == 0) {
        toggleRun(run);
        return;
    }
    shared_.isRunning = false;
    shared_.isPause = false;
    shared_.currentSentenceIndex = 0;
    shared_.tableView->reloadData();
    screen_.enableAudioButton(true);
    run.setIndex(0);
    if (screen_.sentenceCount() > 0) shared_.tableView->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
}

void ExercisePlayAll::askOrToggleRun(practice::PlayAllRun& run)
{
    // toggleRun() clears the sentence results, so a fresh start asks first when there are some. An
    // active run goes on without the question.
    if (run.isActive() || shared_.result->sentenceResults().empty()) {
        toggleRun(run);
        return;
    }
    // Runs are told apart by address, so callers must pass the members of shared_ and not copies.
    // The tag lets the alert's answer be matched to the run.
    const int tag = &run == &shared_.playAll ? ExerciseTerms::kClearRoundPlayAllAlertTag
                                              : ExerciseTerms::kClearRoundPlayAllRecordAlertTag;
    ScreenHelpers::showAlert("提示", "重新开始将清除本轮成绩，确定吗？", "取消", {"确定"}, tag, screen_.alertDelegate());
}

ui::Button& ExercisePlayAll::buttonOf(const practice::PlayAllRun& run)
{
    return &run == &shared_.playAll ? screen_.playAllButton() : screen_.playAllRecordButton();
}

practice::PlayAllRun& ExercisePlayAll::otherRun(const practice::PlayAllRun& run)
{
    return &run == &shared_.playAll ? shared_.playAllRecord : shared_.playAll;
}

// A tap on a run's button: the other run stops, a busy sentence practice is reset; then the run
// pauses when it plays, else starts or resumes.
void ExercisePlayAll::toggleRun(practice::PlayAllRun& run)
{
    ui::Button& button = buttonOf(run);
    button.setUserInteractionEnabled(false);
    shared_.result->clearAllSentenceResult();
    shared_.refuseCount = 0;
    if (practice::PlayAllRun& other = otherRun(run); other.isActive()) {
        tintRow(other.playedRow(), kPlayedRow);
        // Raising isPause steers the nested call towards pauseRun() for the other run. It is
        // lowered again so that this run then starts instead of pausing, and index 0 drops the
        // other run's place.
        shared_.isPause = true;
        toggleRun(other);
        shared_.isPause = false;
        other.setIndex(0);
    } else if (shared_.playState != 0 || shared_.recordState != 0 || shared_.feedbackState != 0) {
        screen_.resetPractice();
        shared_.isPause = false;
    }
    if (shared_.isPause)
        pauseRun(run);
    else
        startRun(run);
    button.setUserInteractionEnabled(true);
}

void ExercisePlayAll::pauseRun(practice::PlayAllRun& run)
{
    // The run's index is kept, so a later startRun() can resume from it.
    shared_.isRunning = false;
    shared_.isPause = false;
    screen_.stopPlayer();
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(false)));
    screen_.enableAudioButton(true);
}

void ExercisePlayAll::startRun(practice::PlayAllRun& run)
{
    screen_.enableAudioButton(false);
    // playNext() stores the row after the one it plays: a pause during row 3 leaves index 4.
    // Stepping back comes before the search so that the interrupted sentence is considered again.
    run.stepBack();
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(true)));
    // This search only tests whether there is something to play; playNext() searches again for
    // itself.
    if (run.next(screen_.sentenceCount())) {
        playNext(run, false);
        return;
    }
    finishRun(run);
    // Having no recordings is an ordinary case and gets a plain notice, while missing references
    // are reported as an error.
    if (run.kind() == practice::PlayAllRun::Kind::Recordings) {
        ScreenHelpers::showAlert("提示", "当前没有任何录音", "确定");
        return;
    }
    screen_.stop();
    ScreenHelpers::showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
}

void ExercisePlayAll::runGoOn(practice::PlayAllRun& run)
{
    // After a pause or a finish isRunning is false, so a late call does not start the next
    // sentence.
    if (!shared_.isRunning) return;
    tintRow(run.playedRow(), kPlayedRow);
    playNext(run, true);
}

void ExercisePlayAll::playNext(practice::PlayAllRun& run, bool animated)
{
    const bool references = run.kind() == practice::PlayAllRun::Kind::References;
    auto row = run.next(screen_.sentenceCount());
    // Reference rows without a study recording are skipped. Moving the index past each one keeps
    // the search advancing: skipping row 4 sets index 5 before next() is asked again.
    while (references && row && screen_.round().lacksStudyRecording(*row)) {
        run.setIndex(*row + 1);
        row = run.next(screen_.sentenceCount());
    }
    if (!row) {
        finishRun(run);
        return;
    }
    if (references && !screen_.getSentencesWithIndex(*row)) {
        screen_.stop();
        finishRun(run);
        ScreenHelpers::showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
        return;
    }
    shared_.isRunning = true;
    shared_.tableView->scrollToRow({0, static_cast<int>(*row)}, ui::TableViewScrollPosition::Middle, animated);
    tintRow(*row, run.tint());
    // Index and isPause are set before the sound starts, so a tap during playback finds them
    // ready; finishRun() undoes both if playback fails.
    run.setIndex(*row + 1);
    shared_.isPause = true;
    const std::string path = references
                                 ? EVGetPathWithType(EVPathTypeSentenceWav, screen_.sentenceAt(*row)).value_or("")
                                 : run.recordingPath(*row);
    if (screen_.playSound(path, run.soundKind())) return;
    screen_.stop();
    finishRun(run);
    screen_.playSoundErrorAlert();
}

// The run is over (or cannot go on): the controls are back and the first sentence is current.
void ExercisePlayAll::finishRun(practice::PlayAllRun& run)
{
    run.setIndex(0);
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(false)));
    shared_.isRunning = false;
    shared_.isPause = false;
    shared_.currentSentenceIndex = 0;
    screen_.enableAudioButton(true);
    // Only the recordings run scrolls back to the top here, and an empty list has no row 0 to
    // scroll to.
    if (run.kind() == practice::PlayAllRun::Kind::Recordings && screen_.sentenceCount() > 0)
        shared_.tableView->scrollToRow({0, 0}, ui::TableViewScrollPosition::Middle, true);
    shared_.tableView->reloadData();
}

void ExercisePlayAll::tintRow(std::int64_t row, ui::Color color)
{
    // Callers pass playedRow() unchecked, so a row outside the list is ignored here.
    if (row < 0 || row >= screen_.sentenceCount()) return;
    // Layout is brought up to date first, because a scroll just before may not have produced the
    // row's cell yet. A row without a cell stays untinted.
    shared_.tableView->layoutIfNeeded();
    if (auto* cell = shared_.tableView->cellForRow({0, static_cast<int>(row)}))
        cell->contentView().setBackgroundColor(color);
}

}  // namespace practice
