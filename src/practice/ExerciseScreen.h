#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class AppSetting;
class Book;
class Result;
class ResultAlertViewDelegate;
class Sentence;
class CircularProgressDelegate;
class ExerciseModeViewDelegate;
class ExerciseSettingViewDelegate;
namespace media {
class AudioPlayerDelegate;
class AudioSession;
}  // namespace media
namespace speech {
class SpeechEngines;
}
namespace ui {
class AlertViewDelegate;
class Button;
class ViewController;
}  // namespace ui

namespace practice {

class ExerciseControls;
class ExercisePlayAll;
class ExerciseRoundEnd;
class ExerciseSteps;
class SentenceRound;
struct ExerciseState;

// The follow-read screen as its roles see it: the state of the round they share, the sounds and
// controls they drive, and each other. The screen implements it, so a role includes this and never
// the screen.
class ExerciseScreen {
public:
    // The alerts the screen answers, by tag.
    static constexpr int kLeavePlayAllAlertTag = 207;
    static constexpr int kLeavePlayAllRecordAlertTag = 208;
    // Play-all or play-all-recordings would clear the round's scored sentences.
    static constexpr int kClearRoundPlayAllAlertTag = 209;
    static constexpr int kClearRoundPlayAllRecordAlertTag = 210;
    static constexpr int kManualModeHintAlertTag = 219;
    static constexpr int kRecordPermissionAlertTag = 233;
    static constexpr int kDefaultPasswordAlertTag = 800;
    static constexpr int kNoSentencesAlertTag = 801;

    // Sound kinds (the player's tag): what a sound is and what its end leads to.
    enum SoundKind : int {
        kOpeningPrompt = 1, kTeacherAudio = 2, kReference = 3, kRecordCue = 4, kStopCue = 5, kFeedback = 6,
        kOwnRecording = 7, kFaceSound = 8, kGoOnPrompt = 9, kLessonEndPrompt = 10, kPlayAllReference = 11,
        kPlayAllRecording = 12,
    };

    virtual ~ExerciseScreen() = default;

    static AppSetting& setting();
    static media::AudioSession& session();

    virtual ExerciseState& shared() = 0;
    virtual ui::ViewController& controller() = 0;
    // The screen as the delegate of its alerts, of the round's report, of a sweeping ring, of its
    // player and of its popups.
    virtual std::shared_ptr<ui::AlertViewDelegate> alertDelegate() = 0;
    virtual std::shared_ptr<ResultAlertViewDelegate> reportDelegate() = 0;
    virtual std::shared_ptr<CircularProgressDelegate> ringDelegate() = 0;
    virtual std::weak_ptr<media::AudioPlayerDelegate> playerDelegate() = 0;
    virtual std::shared_ptr<ExerciseSettingViewDelegate> settingDelegate() = 0;
    virtual std::shared_ptr<ExerciseModeViewDelegate> modeDelegate() = 0;
    virtual std::weak_ptr<ExerciseScreen> weakScreen() = 0;

    virtual const std::shared_ptr<Book>& book() const = 0;
    virtual const std::shared_ptr<speech::SpeechEngines>& engines() const = 0;
    virtual std::int64_t readMode() const = 0;
    virtual std::shared_ptr<Sentence> sentenceAt(std::int64_t index) const = 0;
    virtual std::int64_t sentenceCount() const = 0;
    virtual bool getSentences() = 0;
    virtual bool getSentencesWithIndex(std::int64_t index) = 0;
    // A result of this book and lesson with nothing in it yet.
    virtual std::shared_ptr<Result> newResult() const = 0;
    virtual std::string resource(const std::string& name) const = 0;
    // The lesson's round recordings.
    virtual std::filesystem::path recordingsFolder() const = 0;
    // Runs `step` `seconds` later on the main loop while the screen is on display.
    virtual void later(double seconds, std::function<void(ExerciseScreen&)> step) = 0;

    virtual bool playSound(const std::string& path, int kind) = 0;
    virtual void stop() = 0;
    virtual void stopPlayer() = 0;
    virtual void stopRecorder() = 0;
    virtual void resetPractice() = 0;
    virtual void playSoundErrorAlert() = 0;
    virtual void playFaceAnimationIsGood(bool good, bool sound) = 0;
    virtual void enableAudioButton(bool enabled) = 0;
    virtual void setDotColor() = 0;
    virtual void refreshRecordFileDir() = 0;
    virtual void playProgressAction() = 0;
    virtual void recordProgressAction() = 0;
    virtual void feedbackProgressAction() = 0;
    // The tap that begins a sentence: the record ring in the recitation modes, else the play ring.
    virtual void tapStartingRing() = 0;
    // Stops everything before a popup opens over the screen.
    virtual void pauseAllWhenSetting() = 0;
    // Puts the title of `mode` on the mode button.
    virtual void setReadModeIndes(std::int64_t mode) = 0;
    virtual void popScreen() = 0;
    // Sets the rings and the score for the step in force (the steps' display step).
    virtual void showCurrentStep() = 0;

    virtual ExerciseControls& controls() = 0;
    virtual ui::Button& playAllButton() = 0;
    virtual ui::Button& playAllRecordButton() = 0;
    virtual ExercisePlayAll& playAllRuns() = 0;
    virtual ExerciseRoundEnd& roundEnd() = 0;
    virtual ExerciseSteps& steps() = 0;
    virtual SentenceRound& round() = 0;
};

}  // namespace practice
