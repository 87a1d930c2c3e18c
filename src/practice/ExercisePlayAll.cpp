#include "practice/ExercisePlayAll.h"

#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "practice/ExerciseViewController.h"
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
    screen_.isRunning_ = false;
    screen_.isPause_ = false;
    screen_.currentSentenceIndex_ = 0;
    screen_.tableView_->reloadData();
    screen_.enableAudioButton(true);
    run.setIndex(0);
    if (screen_.sentenceCount() > 0) screen_.tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
}

void ExercisePlayAll::askOrToggleRun(practice::PlayAllRun& run)
{
    if (run.isActive() || screen_.result_->sentenceResults().empty()) {
        toggleRun(run);
        return;
    }
    const int tag = &run == &screen_.playAll_ ? ExerciseViewController::kClearRoundPlayAllAlertTag
                                              : ExerciseViewController::kClearRoundPlayAllRecordAlertTag;
    ScreenHelpers::showAlert("提示", "重新开始将清除本轮成绩，确定吗？", "取消", {"确定"}, tag, screen_.self());
}

ui::Button& ExercisePlayAll::buttonOf(const practice::PlayAllRun& run)
{
    return &run == &screen_.playAll_ ? *screen_.playAllButton_ : *screen_.playAllRecordButton_;
}

practice::PlayAllRun& ExercisePlayAll::otherRun(const practice::PlayAllRun& run)
{
    return &run == &screen_.playAll_ ? screen_.playAllRecord_ : screen_.playAll_;
}

// A tap on a run's button: the other run stops, a busy sentence practice is reset; then the run
// pauses when it plays, else starts or resumes.
void ExercisePlayAll::toggleRun(practice::PlayAllRun& run)
{
    ui::Button& button = buttonOf(run);
    button.setUserInteractionEnabled(false);
    screen_.result_->clearAllSentenceResult();
    screen_.refuseCount_ = 0;
    if (practice::PlayAllRun& other = otherRun(run); other.isActive()) {
        tintRow(other.playedRow(), kPlayedRow);
        screen_.isPause_ = true;
        toggleRun(other);
        screen_.isPause_ = false;
        other.setIndex(0);
    } else if (screen_.playState_ != 0 || screen_.recordState_ != 0 || screen_.feedbackState_ != 0) {
        screen_.resetPractice();
        screen_.isPause_ = false;
    }
    if (screen_.isPause_)
        pauseRun(run);
    else
        startRun(run);
    button.setUserInteractionEnabled(true);
}

void ExercisePlayAll::pauseRun(practice::PlayAllRun& run)
{
    screen_.isRunning_ = false;
    screen_.isPause_ = false;
    screen_.stopPlayer();
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(false)));
    screen_.enableAudioButton(true);
}

void ExercisePlayAll::startRun(practice::PlayAllRun& run)
{
    screen_.enableAudioButton(false);
    run.stepBack();
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(true)));
    if (run.next(screen_.sentenceCount())) {
        playNext(run, false);
        return;
    }
    finishRun(run);
    if (run.kind() == practice::PlayAllRun::Kind::Recordings) {
        ScreenHelpers::showAlert("提示", "当前没有任何录音", "确定");
        return;
    }
    screen_.stop();
    ScreenHelpers::showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
}

void ExercisePlayAll::runGoOn(practice::PlayAllRun& run)
{
    if (!screen_.isRunning_) return;
    tintRow(run.playedRow(), kPlayedRow);
    playNext(run, true);
}

void ExercisePlayAll::playNext(practice::PlayAllRun& run, bool animated)
{
    const bool references = run.kind() == practice::PlayAllRun::Kind::References;
    auto row = run.next(screen_.sentenceCount());
    while (references && row && screen_.round_->lacksStudyRecording(*row)) {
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
    screen_.isRunning_ = true;
    screen_.tableView_->scrollToRow({0, static_cast<int>(*row)}, ui::TableViewScrollPosition::Middle, animated);
    tintRow(*row, run.tint());
    run.setIndex(*row + 1);
    screen_.isPause_ = true;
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
    screen_.isRunning_ = false;
    screen_.isPause_ = false;
    screen_.currentSentenceIndex_ = 0;
    screen_.enableAudioButton(true);
    if (run.kind() == practice::PlayAllRun::Kind::Recordings && screen_.sentenceCount() > 0)
        screen_.tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Middle, true);
    screen_.tableView_->reloadData();
}

void ExercisePlayAll::tintRow(std::int64_t row, ui::Color color)
{
    if (row < 0 || row >= screen_.sentenceCount()) return;
    screen_.tableView_->layoutIfNeeded();
    if (auto* cell = screen_.tableView_->cellForRow({0, static_cast<int>(row)}))
        cell->contentView().setBackgroundColor(color);
}

}  // namespace practice
