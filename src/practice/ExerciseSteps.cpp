#include "practice/ExerciseSteps.h"

#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "practice/DisplaySteps.h"
#include "practice/ExerciseControls.h"
#include "practice/ExerciseViewController.h"
#include "practice/PracticeMode.h"
#include "practice/SentenceRound.h"
#include "practice/SoundSteps.h"

namespace practice {

using Call = ModeTransitions::Call;
using Event = ModeTransitions::Event;

void ExerciseSteps::tap(Event event)
{
    CircularProgress* ring = event == Event::PlayTap     ? &screen_.controls_->playRing()
                             : event == Event::RecordTap ? &screen_.controls_->recordRing()
                                                         : nullptr;
    ui::View& control =
        ring ? static_cast<ui::View&>(*ring) : static_cast<ui::View&>(screen_.controls_->feedbackButton());
    control.setUserInteractionEnabled(false);
    if (ring) screen_.isHideFeedbackButton_ = false;
    apply(ModeTransitions::of(screen_.readMode(), screen_.state_, event));
    control.setUserInteractionEnabled(true);
}

void ExerciseSteps::apply(const ModeTransitions::Transition& transition)
{
    if (!transition.occurs) return;
    if (transition.clearRecordState) screen_.recordState_ = 0;
    if (transition.step) screen_.state_ = *transition.step;
    for (Call call : transition.now) run(call);
    if (transition.afterHalfSecond.empty()) return;
    // The delayed calls belong to the sentence they were planned for: when practice has moved to
    // the next one meanwhile (the quick mode scores and moves on before they fall due), they would
    // stop its sounds in a step they were not meant for.
    screen_.later(0.5, [calls = transition.afterHalfSecond,
                        sentence = screen_.currentSentenceIndex_](ExerciseViewController& screen) {
        if (screen.currentSentenceIndex_ != sentence) return;
        for (Call call : calls) screen.steps_->run(call);
    });
}

void ExerciseSteps::run(Call call)
{
    const practice::ExerciseControls::Context context{screen_.readMode(), screen_.tablet_, screen_.currentAudioTime_,
                                                      nullptr};
    switch (call) {
    case Call::Sound: runSoundStep(); break;
    case Call::Display: runDisplayStep(); break;
    case Call::StopRecording: screen_.round_->stopRecord(true); break;
    case Call::EndSentence: screen_.round_->endSentence(); break;
    case Call::FeedbackPlaying:
        screen_.controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackPlaying, context);
        break;
    case Call::FeedbackTap: screen_.feedbackProgressAction(); break;
    case Call::ShowScore: setScoreVisible(true, true); break;
    }
}

void ExerciseSteps::setScoreVisible(bool text, bool face)
{
    screen_.scoreLabel_->setHidden(!text);
    screen_.scoreFaceImageView_->setHidden(!face);
}

void ExerciseSteps::runSoundStep()
{
    using Op = practice::SoundSteps::Op;
    const practice::ExerciseControls::Context context{screen_.readMode(), screen_.tablet_, screen_.currentAudioTime_,
                                                      nullptr};
    for (Op op : practice::SoundSteps::of(screen_.readMode(), screen_.state_)) {
        switch (op) {
        case Op::NotRunning: screen_.isRunning_ = false; break;
        case Op::Running: screen_.isRunning_ = true; break;
        case Op::ScoreHidden: setScoreVisible(false, false); break;
        case Op::ScoreShown: setScoreVisible(true, true); break;
        case Op::StopPlayer: screen_.stopPlayer(); break;
        case Op::StopRecorder: screen_.stopRecorder(); break;
        case Op::PlayStateOne: screen_.playState_ = 1; break;
        case Op::Start: screen_.round_->start(); break;
        case Op::FeedbackStateZero: screen_.feedbackState_ = 0; break;
        case Op::HideFeedbackButton: screen_.controls_->feedbackButton().setHidden(true); break;
        case Op::ShowFeedbackIdle:
            screen_.controls_->feedbackButton().setHidden(false);
            screen_.controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackIdle, context);
            break;
        case Op::FeedbackPictureIdle:
            screen_.controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackIdle, context);
            break;
        case Op::LookUpDuration:
            screen_.currentAudioTime_ = getAudioDuration();
            if (screen_.currentAudioTime_ < 0) return;
            break;
        case Op::EndUnlessRecordIdle:
            if (screen_.recordState_ != 0) return;
            break;
        case Op::RecordCue:
            screen_.recordState_ = 2;
            if (!screen_.playSound(screen_.resource("wavpath/r_begin.wav"), ExerciseViewController::kRecordCue)) {
                screen_.stop();
                screen_.playSoundErrorAlert();
                screen_.recordState_ = 0;
                screen_.isRunning_ = false;
            }
            break;
        case Op::EndUnlessFeedbackIdle:
            if (screen_.feedbackState_ != 0) return;
            break;
        case Op::Feedback:
            if (screen_.playSound(EVGetPathWithType(EVPathTypeFeedbackWav).value_or(""),
                                  ExerciseViewController::kFeedback)) {
                screen_.feedbackState_ = 1;
                screen_.controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackPlaying, context);
            } else {
                screen_.stop();
                screen_.playSoundErrorAlert();
                screen_.isRunning_ = false;
            }
            break;
        }
    }
}

void ExerciseSteps::runDisplayStep()
{
    const auto step = practice::DisplaySteps::of(screen_.readMode(), screen_.state_);
    if (step.looksUpDuration) {
        screen_.currentAudioTime_ = getAudioDuration();
        if (screen_.currentAudioTime_ < 0) return;
    }
    const practice::ExerciseControls::Context context{screen_.readMode(), screen_.tablet_, screen_.currentAudioTime_,
                                                      screen_.self()};
    bool feedbackStateZero = false;
    const auto score = screen_.controls_->apply(step, context, feedbackStateZero);
    if (feedbackStateZero) screen_.feedbackState_ = 0;
    using Score = practice::DisplaySteps::Score;
    if (score == Score::Hidden) setScoreVisible(false, false);
    if (score == Score::Shown) setScoreVisible(true, true);
    if (score == Score::TextShownFaceHidden) setScoreVisible(true, false);
}

void ExerciseSteps::initProgress(bool fresh)
{
    const std::int64_t readingMode = screen_.readMode();
    if (fresh) {
        screen_.state_ = 1;
        runDisplayStep();
        return;
    }
    if (readingMode == mode::kListenSpeakApart) {
        screen_.state_ = screen_.feedbackState_ == 1 ? 5 : 6;
        runDisplayStep();
        if (screen_.isHideFeedbackButton_) {
            screen_.controls_->feedbackButton().setHidden(true);
            screen_.isHideFeedbackButton_ = false;
        }
    } else if (readingMode == mode::kQuick) {
        screen_.controls_->feedbackButton().setHidden(true);
    } else if (readingMode == mode::kRecitation || readingMode == mode::kReadThrough) {
        screen_.controls_->playRing().setHidden(true);
    }
}

void ExerciseSteps::recoverProgressWhenFinishedPlaySelfRecord()
{
    const std::int64_t readingMode = screen_.readMode();
    screen_.state_ = readingMode == mode::kListenSpeakApart ? 4 : readingMode == mode::kSingleSentence ? 5 : 1;
    runDisplayStep();
}

double ExerciseSteps::getAudioDuration()
{
    if (!screen_.getSentencesWithIndex(screen_.currentSentenceIndex_)) {
        ScreenHelpers::showAlert("提示", "获取音频时间长度失败。", "确定");
        return -1;
    }
    const auto sentence = screen_.sentenceAt(screen_.currentSentenceIndex_ < 0 ? 0 : screen_.currentSentenceIndex_);
    const auto player = media::MediaDevices::current()->makeAudioPlayer(
        EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""));
    return player ? player->duration() : 0;
}

}  // namespace practice
