/*
 * Takes one sentence at a time through playing, recording, scoring and the decision what comes
 * next. The state lives in ExerciseState, shared with the screen, so it carries over between
 * calls. An attempt passes from beginRecord through stopRecord to getResult, whose scorer is
 * handed shared_.result; endSentence reads the stored score back from there to choose between
 * another try, the next sentence and the end of the round. Sounds are started through the screen
 * with a tag naming their purpose, and a step returns without waiting for its sound to end.
 */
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
#include "practice/ExerciseState.h"
#include "practice/ExerciseTerms.h"
#include "practice/PracticeMode.h"

namespace practice {

void SentenceRound::start()
{
    if (shared_.exerciseMode == mode::kSmart) {
        shared_.scoreLabel->setText("");
        shared_.scoreFaceImageView->setImage(std::nullopt);
    }
    shared_.isRunning = true;
    // In an automatic mode the first call only rewinds to sentence 0 and plays the opening prompt.
    // Because the flag is cleared here, the following start() goes on to the sentence itself.
    if (mode::isAutomatic(shared_.exerciseMode) && shared_.isFirstSentence) {
        shared_.currentSentenceIndex = 0;
        shared_.isFirstSentence = false;
        if (!screen_.playSound(screen_.resource("wavpath/Let's begin First sentence.wav"),
                               ExerciseTerms::kOpeningPrompt)) {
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
    // Checked before any playback. The helper may move the index and call start() itself, so
    // nothing may follow it here.
    if (lacksStudyRecording(shared_.currentSentenceIndex)) {
        skipUnreadableSentence();
        return;
    }
    const auto sentence = screen_.sentenceAt(shared_.currentSentenceIndex);
    bool played = true;
    // Without teacher audio the single-sentence mode falls through to the reference recording.
    // Recitation and read-through play no model and record at once; beginRecord reports its own
    // problems, so played stays true for them.
    if (shared_.exerciseMode == mode::kSingleSentence && sentence->haveTeacherAudio()) {
        played = screen_.playSound(EVGetPathWithType(EVPathTypeSentenceMP3, sentence).value_or(""),
                                   ExerciseTerms::kTeacherAudio);
    } else if (shared_.exerciseMode == mode::kRecitation || shared_.exerciseMode == mode::kReadThrough) {
        beginRecord();
    } else {
        played = screen_.playSound(EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""),
                                   ExerciseTerms::kReference);
        shared_.playState = 1;
    }
    if (!played) {
        screen_.stop();
        screen_.playSoundErrorAlert();
    }
}

void SentenceRound::beginRecord()
{
    // Old scores are kept until the repeat really reaches a recording. The flag is cleared at
    // once, or the recording of the next sentence would wipe the scores gathered in this repeat.
    if (shared_.isRepeatExercise) {
        shared_.isRepeatExercise = false;
        shared_.result->isResultUpload = false;
        shared_.result->clearAllSentenceResult();
    }
    shared_.scoreLabel->setText("");
    shared_.scoreFaceImageView->setImage(std::nullopt);
    screen_.showCurrentStep();
    // Checked before the recording flags are set, so a device without a microphone never leaves
    // the round marked as recording by this call.
    if (!ExerciseTerms::session().isInputAvailable()) {
        ScreenHelpers::showAlert("温馨提示", "您的设备没有麦克风，请插入外接麦克风练习！", "好的");
        screen_.stop();
        return;
    }
    // The previous recorder is stopped before the recording folder is refreshed, and recordedFile
    // is read for the new recorder only after that.
    screen_.stopRecorder();
    screen_.refreshRecordFileDir();
    shared_.isRecording = true;
    shared_.recordState = 2;
    ExerciseTerms::session().setCategory(media::AudioSession::Category::PlayAndRecord);
    // A session that cannot be activated is only logged; the recording is still tried.
    if (!ExerciseTerms::session().setActive(true)) fnd::Log::warning("Exercise", "Error creating session");
    std::string error;
    shared_.recorder = media::MediaDevices::current()->makeAudioRecorder(shared_.recordedFile,
                                                                          media::RecorderSettings::speech(), &error);
    if (!shared_.recorder) {
        fnd::Log::error("Exercise", "recorder refused: " + error);
        return;
    }
    shared_.recorder->prepareToRecord();
    shared_.recorder->record();
}

void SentenceRound::stopRecord(bool finished)
{
    // Clearing isRecording below makes a second stop for the same recording do nothing, so the
    // stop cue and the scoring are not set off twice.
    if (!shared_.isRecording || !finished) return;
    shared_.isRecording = false;
    if (shared_.recorder) shared_.recorder->stop();
    shared_.recorder.reset();
    ExerciseTerms::session().setActive(false);
    // Set before the cue starts, so the mark is already there while the cue plays. If the cue
    // cannot be played, the mark is taken back and the round stops without scoring this attempt.
    shared_.attemptPending = true;
    if (!screen_.playSound(screen_.resource("wavpath/r_stop.wav"), ExerciseTerms::kStopCue)) {
        shared_.attemptPending = false;
        screen_.stop();
    }
}

void SentenceRound::scoreAttempt()
{
    shared_.attemptPending = false;
    getResult();
}

void SentenceRound::getResult()
{
    const auto sentence = screen_.sentenceAt(shared_.currentSentenceIndex);
    if (!sentence) return;
    practice::AttemptScorer scorer(screen_.engines(), practice::AttemptScorer::Settings::current());
    const auto outcome = scorer.getResult({sentence, shared_.currentSentenceIndex, shared_.recordedFile,
                                           shared_.refuseCount, screen_.recordingsFolder().string()},
                                          *shared_.result, shared_.recodPathDictionary);
    // An alert ends the attempt here: the refusal count, the score label and the fluency penalty
    // stay as they were.
    if (outcome.alert) {
        ScreenHelpers::showAlert(outcome.alert->title, outcome.alert->message, outcome.alert->button);
        screen_.stop();
        return;
    }
    // The scorer is built anew for each attempt, so the count of refusals survives only by being
    // handed in and stored back here.
    shared_.refuseCount = outcome.refuseCount;
    if (outcome.scoreText) {
        shared_.scoreLabel->setText(*outcome.scoreText);
        shared_.scoreLabel->setTextColor(outcome.scoreColor);
    }
    shared_.notFluentNoisy += outcome.fluencyPenalty;
    shared_.tableView->reloadData();
    // Three ways on: smart mode plays the spoken feedback first, manual modes show the feedback
    // button and wait for the pupil, and the remaining modes decide at once, provided the round
    // was not stopped meanwhile.
    if (shared_.exerciseMode == mode::kSmart) {
        if (!screen_.playSound(EVGetPathWithType(EVPathTypeFeedbackWav).value_or(""),
                               ExerciseTerms::kFeedback)) {
            screen_.stop();
            screen_.playSoundErrorAlert();
        }
    } else if (mode::isManual(shared_.exerciseMode)) {
        screen_.controls().feedbackButton().setHidden(false);
    } else if (shared_.isRunning) {
        endSentence();
    }
}

void SentenceRound::endSentence()
{
    const std::int64_t count = screen_.sentenceCount();
    const auto sentence = screen_.sentenceAt(shared_.currentSentenceIndex);
    if (!sentence) {
        screen_.stop();
        return;
    }
    const auto passScore = static_cast<double>(ExerciseTerms::setting().passScore);
    const auto stored = shared_.result->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    const double score = stored ? stored->currentScore : 0;
    const std::int64_t attempts = stored ? stored->exerciseCount : 0;
    // Two attempts are enough to move on whatever the score. With a pass score of 60, a 55 at
    // count 1 means another try, while a 50 at count 2 counts as passed.
    const bool passed = (stored && stored->isReturnCodePositive && score >= passScore) || attempts >= 2;
    // Compared with the sentences that can be scored, not with all of them, because skipped ones
    // get no result. Of 10 sentences with 2 lacking a recording, 8 results finish the round.
    const bool finished =
        passed && static_cast<std::int64_t>(shared_.result->sentenceResults().size()) == sentencesWithStudyRecording();
    if (!finished && passed && shared_.currentSentenceIndex < count - 1) {
        // In manual modes the step forward is undone, so the pupil stays on the sentence;
        // automatic modes keep it and scroll there.
        ++shared_.currentSentenceIndex;
        if (mode::isManual(shared_.exerciseMode))
            --shared_.currentSentenceIndex;
        else
            scrollToCurrentRow();
        shared_.tableView->reloadData();
    }
    bool faceSound = false;
    if (stored && stored->isReturnCodePositive && sentence->haveStudyAudio()) {
        faceSound = ExerciseTerms::setting().isEffectSoundOn;
        screen_.playFaceAnimationIsGood(score >= passScore, faceSound);
    }
    // Manual modes stop after each sentence, automatic ones only when the round is finished.
    if (mode::isManual(shared_.exerciseMode) || finished) {
        if (finished && !mode::isManual(shared_.exerciseMode)) {
            screen_.roundEnd().showResult();
            shared_.lessonEndPromptPlaying =
                screen_.playSound(screen_.resource("wavpath/You have finished this session Here is the result.wav"),
                                  ExerciseTerms::kLessonEndPrompt);
            // If the closing prompt cannot start, there is nothing to wait for and the report is
            // asked for right away.
            if (!shared_.lessonEndPromptPlaying) screen_.roundEnd().reportWhenReady();
        }
        screen_.stop();
        return;
    }
    std::string prompt;
    if (passed) {
        if (shared_.currentSentenceIndex > count - 1) {
            --shared_.currentSentenceIndex;
            screen_.stop();
            return;
        }
        // Integer division picks the halfway prompt: with 7 sentences it plays when 3 results are
        // stored.
        prompt = count / 2 == static_cast<std::int64_t>(shared_.result->sentenceResults().size())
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
    // A face sound still playing is not cut off; the prompt's path is parked in goOnEffectSound
    // instead.
    if (shared_.audioPlayer && shared_.audioPlayer->tag() == ExerciseTerms::kFaceSound &&
        shared_.audioPlayer->isPlaying()) {
        shared_.goOnEffectSound = path;
        return;
    }
    if (shared_.exerciseMode == mode::kQuick) {
        // The path is captured by value, because the caller's string is gone when the delayed call
        // runs a second later.
        screen_.later(1.0, [this, path] { screen_.playSound(path, ExerciseTerms::kGoOnPrompt); });
        return;
    }
    screen_.playSound(path, ExerciseTerms::kGoOnPrompt);
}

bool SentenceRound::lacksStudyRecording(std::int64_t index) const
{
    const auto sentence = screen_.sentenceAt(index);
    // False also when the sentence is unknown or its files cannot be had, so such a sentence is
    // not skipped and still counts in sentencesWithStudyRecording.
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
    if (shared_.currentSentenceIndex < 0 || shared_.currentSentenceIndex >= screen_.sentenceCount()) return;
    shared_.tableView->scrollToRow({0, static_cast<int>(shared_.currentSentenceIndex)},
                                    ui::TableViewScrollPosition::Middle, true);
}

// Only the teacher's audio of such a sentence can be heard (in the single-sentence mode).
void SentenceRound::skipUnreadableSentence()
{
    // Manual modes never move the index here: either the teacher's audio starts, or the practice
    // is reset.
    if (mode::isManual(shared_.exerciseMode)) {
        const auto sentence = screen_.sentenceAt(shared_.currentSentenceIndex);
        if (shared_.exerciseMode == mode::kSingleSentence && sentence->haveTeacherAudio() &&
            screen_.playSound(EVGetPathWithType(EVPathTypeSentenceMP3, sentence).value_or(""),
                              ExerciseTerms::kTeacherAudio))
            return;
        screen_.resetPractice();
        return;
    }
    const std::int64_t from = shared_.currentSentenceIndex;
    while (shared_.currentSentenceIndex < screen_.sentenceCount() &&
           lacksStudyRecording(shared_.currentSentenceIndex))
        ++shared_.currentSentenceIndex;
    if (shared_.currentSentenceIndex >= screen_.sentenceCount()) {
        // Nothing readable after it: the round waits at the last readable sentence.
        shared_.currentSentenceIndex = from;
        // Example: of sentences 0 to 4, the last two lack a recording. From 3 the search runs to
        // 5, returns to 3 and steps back to 2. If no earlier sentence has one either, it ends at
        // 0.
        while (shared_.currentSentenceIndex > 0 && lacksStudyRecording(shared_.currentSentenceIndex))
            --shared_.currentSentenceIndex;
        shared_.tableView->reloadData();
        screen_.resetPractice();
        return;
    }
    scrollToCurrentRow();
    shared_.tableView->reloadData();
    // The index now names a sentence that has a recording, so this call passes the check that led
    // here.
    start();
}

}  // namespace practice
