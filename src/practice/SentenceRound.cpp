#include "practice/SentenceRound.h"

#include "core/AppSetting.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/SentenceResult.h"
#include "core/StoragePaths.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "practice/AttemptScorer.h"
#include "practice/ExerciseControls.h"
#include "practice/ExerciseRoundEnd.h"
#include "practice/ExerciseSteps.h"
#include "practice/ExerciseViewController.h"
#include "practice/PracticeMode.h"

namespace practice {

void SentenceRound::start()
{
    if (screen_.exerciseMode_ == mode::kSmart) {
        screen_.scoreLabel_->setText("");
        screen_.scoreFaceImageView_->setImage(std::nullopt);
    }
    screen_.isRunning_ = true;
    if (mode::isAutomatic(screen_.exerciseMode_) && screen_.isFirstSentence_) {
        screen_.currentSentenceIndex_ = 0;
        screen_.isFirstSentence_ = false;
        if (!screen_.playSound(screen_.resource("wavpath/Let's begin First sentence.wav"),
                               ExerciseViewController::kOpeningPrompt)) {
            screen_.stop();
            screen_.playSoundErrorAlert();
        }
        return;
    }
    if (!screen_.getSentences()) {
        screen_.stop();
        ScreenHelpers::showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
        return;
    }
    if (lacksStudyRecording(screen_.currentSentenceIndex_)) {
        skipUnreadableSentence();
        return;
    }
    const auto sentence = screen_.sentenceAt(screen_.currentSentenceIndex_);
    bool played = true;
    if (screen_.exerciseMode_ == mode::kSingleSentence && sentence->haveTeacherAudio()) {
        played = screen_.playSound(EVGetPathWithType(EVPathTypeSentenceMP3, sentence).value_or(""),
                                   ExerciseViewController::kTeacherAudio);
    } else if (screen_.exerciseMode_ == mode::kRecitation || screen_.exerciseMode_ == mode::kReadThrough) {
        beginRecord();
    } else {
        played = screen_.playSound(EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""),
                                   ExerciseViewController::kReference);
        screen_.playState_ = 1;
    }
    if (!played) {
        screen_.stop();
        screen_.playSoundErrorAlert();
    }
}

void SentenceRound::beginRecord()
{
    if (screen_.isRepeatExercise_) {
        screen_.isRepeatExercise_ = false;
        screen_.result_->isResultUpload = false;
        screen_.result_->clearAllSentenceResult();
    }
    screen_.scoreLabel_->setText("");
    screen_.scoreFaceImageView_->setImage(std::nullopt);
    screen_.steps_->runDisplayStep();
    if (!ExerciseViewController::session().isInputAvailable()) {
        ScreenHelpers::showAlert("温馨提示", "您的设备没有麦克风，请插入外接麦克风练习！", "好的");
        screen_.stop();
        return;
    }
    screen_.stopRecorder();
    screen_.refreshRecordFileDir();
    screen_.isRecording_ = true;
    screen_.recordState_ = 2;
    ExerciseViewController::session().setCategory(media::AudioSession::Category::PlayAndRecord);
    if (!ExerciseViewController::session().setActive(true)) fnd::Log::warning("Exercise", "Error creating session");
    std::string error;
    screen_.recorder_ = media::MediaDevices::current()->makeAudioRecorder(screen_.recordedFile_,
                                                                          media::RecorderSettings::speech(), &error);
    if (!screen_.recorder_) {
        fnd::Log::error("Exercise", "recorder refused: " + error);
        return;
    }
    screen_.recorder_->prepareToRecord();
    screen_.recorder_->record();
}

void SentenceRound::stopRecord(bool finished)
{
    if (!screen_.isRecording_ || !finished) return;
    screen_.isRecording_ = false;
    if (screen_.recorder_) screen_.recorder_->stop();
    screen_.recorder_.reset();
    ExerciseViewController::session().setActive(false);
    screen_.attemptPending_ = true;
    if (!screen_.playSound(screen_.resource("wavpath/r_stop.wav"), ExerciseViewController::kStopCue)) {
        screen_.attemptPending_ = false;
        screen_.stop();
    }
}

void SentenceRound::scoreAttempt()
{
    screen_.attemptPending_ = false;
    getResult();
}

void SentenceRound::getResult()
{
    const auto sentence = screen_.sentenceAt(screen_.currentSentenceIndex_);
    if (!sentence) return;
    practice::AttemptScorer scorer(screen_.engines_, practice::AttemptScorer::Settings::current());
    const auto outcome = scorer.getResult({sentence, screen_.currentSentenceIndex_, screen_.recordedFile_,
                                           screen_.refuseCount_, screen_.recordingsFolder().string()},
                                          *screen_.result_, screen_.recodPathDictionary_);
    if (outcome.alert) {
        ScreenHelpers::showAlert(outcome.alert->title, outcome.alert->message, outcome.alert->button);
        screen_.stop();
        return;
    }
    screen_.refuseCount_ = outcome.refuseCount;
    if (outcome.scoreText) {
        screen_.scoreLabel_->setText(*outcome.scoreText);
        screen_.scoreLabel_->setTextColor(outcome.scoreColor);
    }
    screen_.notFluentNoisy_ += outcome.fluencyPenalty;
    screen_.tableView_->reloadData();
    if (screen_.exerciseMode_ == mode::kSmart) {
        if (!screen_.playSound(EVGetPathWithType(EVPathTypeFeedbackWav).value_or(""),
                               ExerciseViewController::kFeedback)) {
            screen_.stop();
            screen_.playSoundErrorAlert();
        }
    } else if (mode::isManual(screen_.exerciseMode_)) {
        screen_.controls_->feedbackButton().setHidden(false);
    } else if (screen_.isRunning_) {
        endSentence();
    }
}

void SentenceRound::endSentence()
{
    const std::int64_t count = screen_.sentenceCount();
    const auto sentence = screen_.sentenceAt(screen_.currentSentenceIndex_);
    if (!sentence) {
        screen_.stop();
        return;
    }
    const auto passScore = static_cast<double>(ExerciseViewController::setting().passScore);
    const auto stored = screen_.result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    const double score = stored ? stored->currentScore : 0;
    const std::int64_t attempts = stored ? stored->exerciseCount : 0;
    const bool passed = (stored && stored->isReturnCodePositive && score >= passScore) || attempts >= 2;
    const bool finished =
        passed && static_cast<std::int64_t>(screen_.result_->sentenceResults().size()) == sentencesWithStudyRecording();
    if (!finished && passed && screen_.currentSentenceIndex_ < count - 1) {
        ++screen_.currentSentenceIndex_;
        if (mode::isManual(screen_.exerciseMode_))
            --screen_.currentSentenceIndex_;
        else
            scrollToCurrentRow();
        screen_.tableView_->reloadData();
    }
    bool faceSound = false;
    if (stored && stored->isReturnCodePositive && sentence->haveStudyAudio()) {
        faceSound = ExerciseViewController::setting().isEffectSoundOn;
        screen_.playFaceAnimationIsGood(score >= passScore, faceSound);
    }
    if (mode::isManual(screen_.exerciseMode_) || finished) {
        if (finished && !mode::isManual(screen_.exerciseMode_)) {
            screen_.roundEnd_->showResult();
            screen_.lessonEndPromptPlaying_ =
                screen_.playSound(screen_.resource("wavpath/You have finished this session Here is the result.wav"),
                                  ExerciseViewController::kLessonEndPrompt);
            if (!screen_.lessonEndPromptPlaying_) screen_.roundEnd_->reportWhenReady();
        }
        screen_.stop();
        return;
    }
    std::string prompt;
    if (passed) {
        if (screen_.currentSentenceIndex_ > count - 1) {
            --screen_.currentSentenceIndex_;
            screen_.stop();
            return;
        }
        prompt = count / 2 == static_cast<std::int64_t>(screen_.result_->sentenceResults().size())
                     ? "wavpath/go_on.wav"
                     : "wavpath/Next one.wav";
    } else {
        prompt = attempts == 1 ? "wavpath/Try it again.wav" : "wavpath/One more time.wav";
    }
    playGoOnPrompt(screen_.resource(prompt));
    (void)faceSound;
}

void SentenceRound::playGoOnPrompt(const std::string& path)
{
    if (screen_.audioPlayer_ && screen_.audioPlayer_->tag() == ExerciseViewController::kFaceSound &&
        screen_.audioPlayer_->isPlaying()) {
        screen_.goOnEffectSound_ = path;
        return;
    }
    if (screen_.exerciseMode_ == mode::kQuick) {
        screen_.later(1.0, [path](ExerciseViewController& screen) {
            screen.playSound(path, ExerciseViewController::kGoOnPrompt);
        });
        return;
    }
    screen_.playSound(path, ExerciseViewController::kGoOnPrompt);
}

bool SentenceRound::lacksStudyRecording(std::int64_t index) const
{
    const auto sentence = screen_.sentenceAt(index);
    return sentence && sentence->getSentenceFiles() && !practice::AttemptScorer::hasStudyRecording(sentence);
}

std::int64_t SentenceRound::sentencesWithStudyRecording() const
{
    std::int64_t count = 0;
    for (std::int64_t index = 0; index < screen_.sentenceCount(); ++index)
        if (!lacksStudyRecording(index)) ++count;
    return count;
}

void SentenceRound::scrollToCurrentRow()
{
    if (screen_.currentSentenceIndex_ < 0 || screen_.currentSentenceIndex_ >= screen_.sentenceCount()) return;
    screen_.tableView_->scrollToRow({0, static_cast<int>(screen_.currentSentenceIndex_)},
                                    ui::TableViewScrollPosition::Middle, true);
}

// Only the teacher's audio of such a sentence can be heard (in the single-sentence mode).
void SentenceRound::skipUnreadableSentence()
{
    if (mode::isManual(screen_.exerciseMode_)) {
        const auto sentence = screen_.sentenceAt(screen_.currentSentenceIndex_);
        if (screen_.exerciseMode_ == mode::kSingleSentence && sentence->haveTeacherAudio() &&
            screen_.playSound(EVGetPathWithType(EVPathTypeSentenceMP3, sentence).value_or(""),
                              ExerciseViewController::kTeacherAudio))
            return;
        screen_.resetPractice();
        return;
    }
    const std::int64_t from = screen_.currentSentenceIndex_;
    while (screen_.currentSentenceIndex_ < screen_.sentenceCount() &&
           lacksStudyRecording(screen_.currentSentenceIndex_))
        ++screen_.currentSentenceIndex_;
    if (screen_.currentSentenceIndex_ >= screen_.sentenceCount()) {
        // Nothing readable after it: the round waits at the last readable sentence.
        screen_.currentSentenceIndex_ = from;
        while (screen_.currentSentenceIndex_ > 0 && lacksStudyRecording(screen_.currentSentenceIndex_))
            --screen_.currentSentenceIndex_;
        screen_.tableView_->reloadData();
        screen_.resetPractice();
        return;
    }
    scrollToCurrentRow();
    screen_.tableView_->reloadData();
    start();
}

}  // namespace practice
