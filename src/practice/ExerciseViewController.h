#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/CircularProgressDelegate.h"
#include "practice/AttemptScorer.h"
#include "practice/ExerciseModeViewDelegate.h"
#include "practice/ExerciseSettingViewDelegate.h"
#include "practice/ModeTransitions.h"
#include "practice/PlayAllRun.h"
#include "listening/ResultAlertView.h"
#include "listening/ResultAlertViewDelegate.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AppSetting;
class Book;
class Lesson;
class Result;
class ResultAlertView;
class Sentence;
class SentenceResult;
class SentenceTableCell;
namespace media {
class AudioPlayer;
class AudioRecorder;
class AudioSession;
}  // namespace media
namespace ui {
class Button;
class ImageView;
class Label;
class NavigationController;
class SegmentedControl;
class TableView;
}  // namespace ui
namespace practice {
class ExerciseControls;
class ExercisePlayAll;
class ExerciseRoundEnd;
class ExerciseSentenceList;
class ExerciseSteps;
class SentenceRound;
}  // namespace practice
namespace speech {
class SpeechEngines;
}  // namespace speech

// The follow-read screen of one lesson: lists the sentences, plays each sentence and the prompts,
// records the pupil, has the recording scored, and takes the sentence through the steps of the
// practice mode in force; a scored round ends with the stored result and its recordings zip.
// Every sound goes through playSound(), and nothing plays while the screen is not on display.
class ExerciseViewController : public ui::ViewController,
                               public RequestManagerDelegate,
                               public media::AudioPlayerDelegate,
                               public CircularProgressDelegate,
                               public ResultAlertViewDelegate,
                               public ExerciseModeViewDelegate,
                               public ExerciseSettingViewDelegate,
                               public ui::AlertViewDelegate {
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
    // The view that holds the segment control "听写"/"跟读".
    static constexpr int kSegmentHolderTag = 2001;

    // Sound kinds (the player's tag): what a sound is and what its end leads to.

    enum SoundKind : int {
        kOpeningPrompt = 1, kTeacherAudio = 2, kReference = 3, kRecordCue = 4, kStopCue = 5, kFeedback = 6,
        kOwnRecording = 7, kFaceSound = 8, kGoOnPrompt = 9, kLessonEndPrompt = 10, kPlayAllReference = 11,
        kPlayAllRecording = 12,
    };

    // The screen of `lesson` of `book`; the scoring uses `engines` (the real engines when null).
    ExerciseViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson,
                           std::shared_ptr<speech::SpeechEngines> engines = nullptr);
    ~ExerciseViewController() override;

    // Resets a stored mode the screen does not know to the smart mode.
    void setMode();
    bool getSentences();
    bool getSentencesWithIndex(std::int64_t index);

    bool playSound(const std::string& path, int kind);
    void playFaceAnimationIsGood(bool good, bool sound);
    void enableAudioButton(bool enabled);
    void start();
    void stop();
    // Empties the linear progress strip: its fill moves out of view to the left, and the strip and
    // its status icon show the recorder's or the player's pictures.
    void resetProgressForRecorder(bool recorder);
    void endSentence();
    // The lesson end, when the round's last sentence is scored: the round is stored, packed and
    // handed over for upload at once (exactly once), and a fresh round begins; its report follows
    // when the lesson-end prompt is over (ended, cut or failed) and the screen is still shown.
    void showResult();
    void beginRecord();
    void stopRecord(bool finished);
    void getResult();

    // Controls.
    void startPauseAction();
    void replayAction();
    void playProgressAction();
    void recordProgressAction();
    void feedbackProgressAction();
    // Play-all and play-all-recordings: toggles (a second tap pauses, a third resumes); each sound's
    // end goes on with the next sentence.
    void playAllAction();
    void playAllRecordAction();
    void playAllGoOn();
    void playAllRecordGoOn();
    void resetWhenFinishPlayRecord();
    // Leaves the screen (a right swipe on the sentence list does the same).
    void backAction();
    // The next lesson (LessonNavigation::kSwipeLeft, a left swipe on the sentence list) or the previous one.
    void swipeAction(int direction);
    // The settings button and the mode button: the settings popup and the mode picker over the screen.
    void settingAction();
    void handFreeSwitchAction();
    // Stops everything before a popup opens over the screen.
    void pauseAllWhenSetting();
    // Puts the title of `mode` on the mode button.
    void setReadModeIndes(std::int64_t mode);
    // Pauses a running play-all when the application stops being active.
    void applicationWillResignActive();
    // "currenttime": when the pupil last asked not to be reminded about the manual modes.
    void saveDate();
    static std::string getCurrentTime();

    // Read by tests and the shell.
    std::int64_t exerciseMode() const { return exerciseMode_; }
    std::int64_t currentSentenceIndex() const { return currentSentenceIndex_; }
    int state() const { return state_; }
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    bool isRunning() const { return isRunning_; }
    bool enterFlag() const { return enterFlag_; }
    const std::shared_ptr<Result>& result() const { return result_; }
    // The finished round whose upload the report follows (null before the first round ends).
    const std::shared_ptr<Result>& resultRepeatUpload() const { return resultRepeatUpload_; }
    const std::shared_ptr<ResultAlertView>& resultAlertView() const { return resultAlertView_; }
    const std::string& zipPath() const { return zipFile_; }
    const std::map<std::string, std::string>& recordPaths() const { return recodPathDictionary_; }
    ui::Label& scoreLabel() { return *scoreLabel_; }
    ui::ImageView& scoreFaceImageView() { return *scoreFaceImageView_; }
    practice::ExerciseControls& controls() { return *controls_; }
    ui::View& progressFrameView() { return *progressFrameView_; }
    ui::ImageView& progressImageView() { return *progressImageView_; }
    ui::ImageView& playStatusImageView() { return *playStatusImageView_; }
    ui::TableView& tableView() { return *tableView_; }
    // The sentence list's data source and delegate.
    practice::ExerciseSentenceList& sentenceList() { return *list_; }
    ui::Button& playPauseButton() { return *playPauseButton_; }
    ui::Button& playAllButton() { return *playAllButton_; }
    ui::Button& playAllRecordButton() { return *playAllRecordButton_; }
    ui::Button& modeButton() { return *handFreeSwitchButton_; }
    ui::SegmentedControl& segmentControl() { return *segmentControl_; }
    ui::View& dotView() { return *dotLayer_; }
    std::int64_t playAllCurrentIndex() const { return playAll_.index(); }
    std::int64_t playAllRecordCurrentIndex() const { return playAllRecord_.index(); }
    bool isPause() const { return isPause_; }
    std::int64_t refuseCount() const { return refuseCount_; }

    // RequestManagerDelegate: the screen hears replies only while it is on display, and acts only
    // on the upload (type 32) of the round it handed over last.
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void requestTypeUpLoading(int type, std::int64_t, const std::shared_ptr<Result>& result) override;
    // ResultAlertViewDelegate: 100 back to the lesson list, 101 close, 103 upload again.
    void resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag) override;
    // media::AudioPlayerDelegate
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error) override;
    // CircularProgressDelegate
    void circularProgressFinishedWithID(const std::string& progressID) override;
    // ExerciseModeViewDelegate: a chosen mode (the manual modes' hint, a fresh round for another
    // mode) and the picker's closing (back to the first sentence after an interrupted play-all).
    void didSelectedMode(int mode) override;
    void viewWillDismiss() override;
    // ExerciseSettingViewDelegate
    void didFinishSetting() override;
    void settingViewWillDismiss() override {}
    // ui::AlertViewDelegate: the answers to the screen's tagged alerts.
    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Checks the microphone, the record permission and the lesson's sentences.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    friend class practice::ExercisePlayAll;
    friend class practice::ExerciseRoundEnd;
    friend class practice::ExerciseSentenceList;
    friend class practice::ExerciseSteps;
    friend class practice::SentenceRound;

    static AppSetting& setting();
    static media::AudioSession& session();
    std::shared_ptr<ExerciseViewController> self();
    std::int64_t readMode() const;
    std::shared_ptr<Sentence> sentenceAt(std::int64_t index) const;
    std::int64_t sentenceCount() const;
    std::string resource(const std::string& name) const;
    // Runs `step` 0.5 s (or `seconds`) later on the main loop while the screen is on display.
    void later(double seconds, std::function<void(ExerciseViewController&)> step);
    void stopPlayer();
    void stopRecorder();
    void playSoundErrorAlert();
    // A result of this book and lesson with nothing in it yet.
    std::shared_ptr<Result> newResult() const;
    void popScreen();
    void addSegmentControl();
    void segmentChanged();
    void observeResignActive();
    void stopObservingResignActive();
    // Shows the default-password alert when this display is one too many; true when it did.
    bool checkDefaultPassword();
    void startFreshRound(std::int64_t mode);
    void resetPractice();
    // The tap that begins a sentence: the record ring in the recitation modes, else the play ring.
    void tapStartingRing();
    void setDotColor();
    void refreshRecordFileDir();
    // The lesson's round recordings (per lesson, cleared whenever the screen leaves).
    std::filesystem::path recordingsFolder() const;
    void clearRecordings();

    std::shared_ptr<Book> book_;
    std::shared_ptr<Lesson> lesson_;
    std::shared_ptr<speech::SpeechEngines> engines_;
    std::shared_ptr<Result> result_;
    std::shared_ptr<Result> resultRepeatUpload_;
    // The stored round whose report waits for its zip and the lesson-end prompt, and the upload
    // state the report starts with.
    std::shared_ptr<Result> awaitingReport_;
    ResultAlertView::UploadState pendingUploadState_ = ResultAlertView::UploadState::Started;
    bool lessonEndPromptPlaying_ = false;
    std::shared_ptr<ResultAlertView> resultAlertView_;
    std::int64_t exerciseMode_ = 1;
    std::int64_t currentSentenceIndex_ = -1;
    bool isFirstSentence_ = true;
    int state_ = 0;
    bool isRunning_ = false;
    bool isPause_ = false;
    bool isGoToFirst_ = false;
    bool isRecording_ = false;
    bool enterFlag_ = false;
    bool isRepeatExercise_ = false;
    bool isHideFeedbackButton_ = false;
    int playState_ = 0, recordState_ = 0, feedbackState_ = 0;
    double currentAudioTime_ = 0;
    std::string goOnEffectSound_;
    double notFluentNoisy_ = 0;
    std::int64_t refuseCount_ = 0;
    // The stop cue's attempt waits to be scored (exactly once, when the cue ends or is cut).
    bool attemptPending_ = false;
    std::string recordedFile_;
    std::map<std::string, std::string> recodPathDictionary_;
    std::string zipName_, zipFile_;
    std::shared_ptr<media::AudioPlayer> audioPlayer_;
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::unique_ptr<practice::ExerciseControls> controls_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> scoreLabel_, lessonNameLabel_;
    std::shared_ptr<ui::ImageView> scoreFaceImageView_;
    // The linear progress strip: a clipping frame around its fill, and the status icon beside it.
    std::shared_ptr<ui::View> progressFrameView_;
    std::shared_ptr<ui::ImageView> progressImageView_, playStatusImageView_;
    std::shared_ptr<ui::Button> replayButton_, playPauseButton_, settingBtn_, handFreeSwitchButton_;
    std::shared_ptr<ui::Button> playAllButton_, playAllRecordButton_;
    std::shared_ptr<ui::SegmentedControl> segmentControl_;
    std::shared_ptr<ui::View> dotLayer_;
    fnd::ObserverToken resignActiveObserver_;
    bool tablet_ = false;
    practice::PlayAllRun playAll_, playAllRecord_;
    std::shared_ptr<practice::ExerciseSentenceList> list_;
    std::unique_ptr<practice::ExercisePlayAll> playAllRuns_;
    std::unique_ptr<practice::ExerciseRoundEnd> roundEnd_;
    std::unique_ptr<practice::ExerciseSteps> steps_;
    std::unique_ptr<practice::SentenceRound> round_;
};
