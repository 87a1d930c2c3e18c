/*
 * Plays the practice screen's sounds through a single shared player and decides what follows each
 * of them. Starting a sound stops the one before it and tags the new player with its kind. When a
 * player ends, that tag selects the next move: another sound, recording, scoring, the next round
 * step or the end of the lesson. Stopping a player early drops its end notice, so the two kinds
 * whose follow-up must not be lost are handled at the stop itself.
 */
#include "practice/ExerciseSounds.h"

#include "core/ScreenHelpers.h"
#include "core/StoragePaths.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/ImageView.h"
#include "practice/ExercisePlayAll.h"
#include "practice/ExerciseRoundEnd.h"
#include "practice/ExerciseState.h"
#include "practice/ExerciseSteps.h"
#include "practice/ExerciseTerms.h"
#include "practice/PracticeMode.h"
#include "practice/SentenceRound.h"

#include <utility>

namespace practice {

// Returns false when the screen is not on display or no player could be made, which callers take
// as a failed sound. True means that the practice goes on, even where the read-through branch
// plays nothing.
bool ExerciseSounds::play(const std::string& path, int kind)
{
    if (!shared_.enterFlag) return false;
    // Read-through skips these two prompts: half a second later the display goes back to its step
    // and the record action runs, as if the prompt had ended.
    if (shared_.exerciseMode == mode::kReadThrough &&
        (kind == ExerciseTerms::kOpeningPrompt || kind == ExerciseTerms::kGoOnPrompt)) {
        screen_.later(0.5, [this] {
            screen_.steps().recoverProgressWhenFinishedPlaySelfRecord();
            screen_.recordProgressAction();
        });
        return true;
    }
    ExerciseTerms::session().overrideOutputToSpeaker(true);
    // This must come before the new player is stored, because stopPlayer acts on the tag of the
    // player it finds in the shared state.
    screen_.stopPlayer();
    shared_.audioPlayer = media::MediaDevices::current()->makeAudioPlayer(path);
    if (!shared_.audioPlayer) return false;
    shared_.audioPlayer->setTag(kind);
    shared_.audioPlayer->setDelegate(screen_.playerDelegate());
    shared_.audioPlayer->prepareToPlay();
    shared_.audioPlayer->setVolume(1.0f);
    const bool hasRing = kind != ExerciseTerms::kOpeningPrompt && kind != ExerciseTerms::kRecordCue &&
                         kind != ExerciseTerms::kStopCue && kind != ExerciseTerms::kFeedback &&
                         kind != ExerciseTerms::kOwnRecording && kind != ExerciseTerms::kGoOnPrompt;
    // The duration is stored before the display step runs, since that step passes it on to the
    // controls unless it looks up a duration of its own.
    if (hasRing) {
        shared_.currentAudioTime = shared_.audioPlayer->duration();
        screen_.steps().runDisplayStep();
    }
    shared_.audioPlayer->play();
    return true;
}

void ExerciseSounds::stopPlayer()
{
    shared_.playState = 0;
    if (!shared_.audioPlayer) return;
    // Both answers are read while the player still exists and acted on only after it is released.
    // A sound started by the scoring or the round end therefore finds no old player to stop, and
    // is not itself cut here.
    const bool cutStopCue = shared_.audioPlayer->tag() == ExerciseTerms::kStopCue && shared_.attemptPending;
    const bool cutEndPrompt = shared_.audioPlayer->tag() == ExerciseTerms::kLessonEndPrompt;
    // Detached before the stop so that a cut sound does not report back as finished.
    shared_.audioPlayer->setDelegate({});
    shared_.audioPlayer->stop();
    shared_.audioPlayer.reset();
    if (cutStopCue) screen_.round().scoreAttempt();
    if (cutEndPrompt) screen_.roundEnd().lessonEndPromptOver();
}

void ExerciseSounds::playFaceAnimationIsGood(bool good, bool sound)
{
    if (sound)
        screen_.playSound(screen_.resource(good ? "wavpath/goodscore.wav" : "wavpath/poorscore.wav"),
                          ExerciseTerms::kFaceSound);
    // The face is shown after the sound has been started, because play runs the display step for a
    // face sound and that step may hide the face.
    shared_.scoreFaceImageView->setHidden(false);
    shared_.scoreFaceImageView->setImage(ui::Image::named(good ? (shared_.tablet ? "GoodScore_iPad.png" : "xiaolian.png")
                                                              : (shared_.tablet ? "PoorScore_iPad.png" : "kulian.png")));
}

void ExerciseSounds::finished(media::AudioPlayer& player)
{
    // A notice from a player that has since been replaced or released must not move the practice
    // on.
    if (&player != shared_.audioPlayer.get()) return;
    const int kind = player.tag();
    switch (kind) {
    case ExerciseTerms::kOpeningPrompt: screen_.round().start(); break;
    case ExerciseTerms::kTeacherAudio:
        // Without the study recording the practice is reset; otherwise the sentence's reference
        // audio follows. A missing sentence or an unplayable file stops the screen and raises the
        // alert.
        if (screen_.round().lacksStudyRecording(shared_.currentSentenceIndex)) {
            screen_.resetPractice();
        } else if (auto sentence = screen_.sentenceAt(shared_.currentSentenceIndex);
                   !sentence || !screen_.playSound(EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""),
                                                   ExerciseTerms::kReference)) {
            screen_.stop();
            screen_.playSoundErrorAlert();
        }
        break;
    case ExerciseTerms::kRecordCue: screen_.round().beginRecord(); break;
    case ExerciseTerms::kStopCue:
        if (shared_.attemptPending) screen_.round().scoreAttempt();
        break;
    case ExerciseTerms::kFeedback:
        // In the smart and quick modes a refuse count of 4 or more brings advice and a pause
        // instead of the learner's own recording; at 3 the recording still plays.
        if ((shared_.exerciseMode == mode::kSmart || shared_.exerciseMode == mode::kQuick) && shared_.refuseCount >= 4) {
            ScreenHelpers::showAlert("提示", "您的发音(或麦克风)不够好，建议你用“鼓励为主”模式进行练习。", "确定");
            screen_.pauseAllWhenSetting();
        } else if (!screen_.playSound(EVGetPathWithType(EVPathTypeRecordWav).value_or(""),
                                      ExerciseTerms::kOwnRecording)) {
            screen_.playSoundErrorAlert();
        }
        break;
    case ExerciseTerms::kOwnRecording:
        screen_.steps().recoverProgressWhenFinishedPlaySelfRecord();
        if (shared_.isRunning) screen_.round().endSentence();
        break;
    case ExerciseTerms::kFaceSound:
        // The exchange empties the stored path before the prompt starts, so one prompt is played
        // once. With no prompt waiting, only the automatic modes start the round again.
        if (!shared_.goOnEffectSound.empty() && shared_.exerciseMode >= mode::kSmart) {
            screen_.playSound(std::exchange(shared_.goOnEffectSound, std::string()), ExerciseTerms::kGoOnPrompt);
        } else if (mode::isAutomatic(shared_.exerciseMode)) {
            screen_.round().start();
        }
        break;
    case ExerciseTerms::kGoOnPrompt:
        screen_.steps().recoverProgressWhenFinishedPlaySelfRecord();
        screen_.tapStartingRing();
        break;
    case ExerciseTerms::kLessonEndPrompt: screen_.roundEnd().lessonEndPromptOver(); break;
    case ExerciseTerms::kPlayAllReference: screen_.playAllRuns().runGoOn(shared_.playAll); break;
    case ExerciseTerms::kPlayAllRecording: screen_.playAllRuns().runGoOn(shared_.playAllRecord); break;
    default: break;
    }
}

void ExerciseSounds::decodeError(media::AudioPlayer& player, const std::string& error)
{
    fnd::Log::error("Exercise", "\nerror:" + error + "\n");
    // A lesson-end prompt that cannot be decoded is treated as cut short: stopPlayer sees its tag
    // and ends the round without an alert.
    if (&player == shared_.audioPlayer.get() && player.tag() == ExerciseTerms::kLessonEndPrompt) {
        screen_.stopPlayer();  // the report follows
        return;
    }
    screen_.stop();
    screen_.playSoundErrorAlert();
}

}  // namespace practice
