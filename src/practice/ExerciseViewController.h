#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/CircularProgressDelegate.h"
#include "practice/AttemptScorer.h"
#include "practice/ExerciseModeViewDelegate.h"
#include "practice/ExerciseTerms.h"
#include "practice/PlayAllPort.h"
#include "practice/PopupsPort.h"
#include "practice/RoundEndPort.h"
#include "practice/RoundPort.h"
#include "practice/SentenceListPort.h"
#include "practice/SoundsPort.h"
#include "practice/StepsPort.h"
#include "practice/ExerciseSettingViewDelegate.h"
#include "practice/ModeTransitions.h"
#include "practice/ExerciseState.h"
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
class LessonNavigation;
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
class ExercisePopups;
class ExerciseSounds;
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
// Every sound goes through playSound(), and nothing plays while the screen is not on display. Each of the
// screen's roles (play-all, popups, round end, sentence list, sounds, steps, the round) reaches it through a
// narrow face of its own (the practice::*Port interfaces), which lists only what that role uses.
class ExerciseViewController : public ui::ViewController,
                               public RequestManagerDelegate,
                               public media::AudioPlayerDelegate,
                               public CircularProgressDelegate,
                               public ResultAlertViewDelegate,
                               public ExerciseModeViewDelegate,
                               public ExerciseSettingViewDelegate,
                               public ui::AlertViewDelegate,
                               public practice::ExerciseTerms,
                               public practice::PlayAllPort,
                               public practice::PopupsPort,
                               public practice::RoundEndPort,
                               public practice::RoundPort,
                               public practice::SentenceListPort,
                               public practice::SoundsPort,
                               public practice::StepsPort {
public:
    // The view that holds the segment control "听写"/"跟读".
    static constexpr int kSegmentHolderTag = 2001;

    // The screen of `lesson` of `book`; the scoring uses `engines` (the real engines when null).
    ExerciseViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson,
                           std::shared_ptr<speech::SpeechEngines> engines = nullptr);
    ~ExerciseViewController() override;

    // Resets a stored mode the screen does not know to the smart mode.
    void setMode();
    bool getSentences() override;
    bool getSentencesWithIndex(std::int64_t index) override;

    bool playSound(const std::string& path, int kind) override;
    void playFaceAnimationIsGood(bool good, bool sound) override;
    void enableAudioButton(bool enabled) override;
    void start();
    void stop() override;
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
    void playProgressAction() override;
    void recordProgressAction() override;
    void feedbackProgressAction() override;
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
    void pauseAllWhenSetting() override;
    // Puts the title of `mode` on the mode button.
    void setReadModeIndes(std::int64_t mode) override;
    // Pauses a running play-all when the application stops being active.
    void applicationWillResignActive();
    // "currenttime": when the pupil last asked not to be reminded about the manual modes.
    void saveDate();
    static std::string getCurrentTime();

    // Read by tests and the shell.
    std::int64_t exerciseMode() const { return shared_.exerciseMode; }
    std::int64_t currentSentenceIndex() const { return shared_.currentSentenceIndex; }
    int state() const { return shared_.step; }
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return shared_.audioPlayer; }
    bool isRunning() const { return shared_.isRunning; }
    bool enterFlag() const { return shared_.enterFlag; }
    const std::shared_ptr<Result>& result() const { return shared_.result; }
    // The finished round whose upload the report follows (null before the first round ends).
    const std::shared_ptr<Result>& resultRepeatUpload() const { return shared_.resultRepeatUpload; }
    const std::shared_ptr<ResultAlertView>& resultAlertView() const { return shared_.resultAlertView; }
    const std::string& zipPath() const { return shared_.zipFile; }
    const std::map<std::string, std::string>& recordPaths() const { return shared_.recodPathDictionary; }
    ui::Label& scoreLabel() { return *shared_.scoreLabel; }
    ui::ImageView& scoreFaceImageView() { return *shared_.scoreFaceImageView; }
    practice::ExerciseControls& controls() override { return *controls_; }
    ui::View& progressFrameView() { return *progressFrameView_; }
    ui::ImageView& progressImageView() { return *progressImageView_; }
    ui::ImageView& playStatusImageView() { return *playStatusImageView_; }
    ui::TableView& tableView() { return *shared_.tableView; }
    // The sentence list's data source and delegate.
    practice::ExerciseSentenceList& sentenceList() { return *list_; }
    ui::Button& playPauseButton() { return *playPauseButton_; }
    ui::Button& playAllButton() override { return *playAllButton_; }
    ui::Button& playAllRecordButton() override { return *playAllRecordButton_; }
    ui::Button& modeButton() { return *handFreeSwitchButton_; }
    ui::SegmentedControl& segmentControl() { return *segmentControl_; }
    ui::View& dotView() { return *dotLayer_; }
    std::int64_t playAllCurrentIndex() const { return shared_.playAll.index(); }
    std::int64_t playAllRecordCurrentIndex() const { return shared_.playAllRecord.index(); }
    bool isPause() const { return shared_.isPause; }
    std::int64_t refuseCount() const { return shared_.refuseCount; }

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
    std::shared_ptr<ExerciseViewController> self();
    // The walk back and to the neighbour lessons, over the application's screens.
    static LessonNavigation navigation();
    void addSegmentControl();
    void segmentChanged();
    void observeResignActive();
    void stopObservingResignActive();
    // Shows the default-password alert when this display is one too many; true when it did.
    bool checkDefaultPassword();
    void clearRecordings();

    // The roles' faces (practice::*Port): what they reach of the screen.
    practice::ExerciseState& shared() override { return shared_; }
    ui::ViewController& controller() override { return *this; }
    std::shared_ptr<ui::AlertViewDelegate> alertDelegate() override { return self(); }
    std::shared_ptr<ResultAlertViewDelegate> reportDelegate() override { return self(); }
    std::shared_ptr<CircularProgressDelegate> ringDelegate() override { return self(); }
    std::weak_ptr<const void> lifetime() override { return self(); }
    const std::shared_ptr<Book>& book() const override { return book_; }
    const std::shared_ptr<speech::SpeechEngines>& engines() const override { return engines_; }
    std::int64_t readMode() const override;
    std::shared_ptr<Sentence> sentenceAt(std::int64_t index) const override;
    std::int64_t sentenceCount() const override;
    std::shared_ptr<Result> newResult() const override;
    std::string resource(const std::string& name) const override;
    // The lesson's round recordings (per lesson, cleared whenever the screen leaves).
    std::filesystem::path recordingsFolder() const override;
    void later(double seconds, std::function<void()> step) override;
    std::weak_ptr<media::AudioPlayerDelegate> playerDelegate() override { return self(); }
    std::shared_ptr<ExerciseSettingViewDelegate> settingDelegate() override { return self(); }
    std::shared_ptr<ExerciseModeViewDelegate> modeDelegate() override { return self(); }
    void tapStartingRing() override;
    void popScreen() override;
    void showCurrentStep() override;
    void stopPlayer() override;
    void stopRecorder() override;
    void resetPractice() override;
    void playSoundErrorAlert() override;
    void setDotColor() override;
    void refreshRecordFileDir() override;
    practice::ExercisePlayAll& playAllRuns() override { return *playAllRuns_; }
    practice::ExerciseRoundEnd& roundEnd() override { return *roundEnd_; }
    practice::ExerciseSteps& steps() override { return *steps_; }
    practice::SentenceRound& round() override { return *round_; }

    std::shared_ptr<Book> book_;
    std::shared_ptr<Lesson> lesson_;
    std::shared_ptr<speech::SpeechEngines> engines_;
    practice::ExerciseState shared_;
    std::unique_ptr<practice::ExerciseControls> controls_;
    std::shared_ptr<ui::Label> lessonNameLabel_;
    // The linear progress strip: a clipping frame around its fill, and the status icon beside it.
    std::shared_ptr<ui::View> progressFrameView_;
    std::shared_ptr<ui::ImageView> progressImageView_, playStatusImageView_;
    std::shared_ptr<ui::Button> replayButton_, playPauseButton_, settingBtn_, handFreeSwitchButton_;
    std::shared_ptr<ui::Button> playAllButton_, playAllRecordButton_;
    std::shared_ptr<ui::SegmentedControl> segmentControl_;
    std::shared_ptr<ui::View> dotLayer_;
    fnd::ObserverToken resignActiveObserver_;
    std::shared_ptr<practice::ExerciseSentenceList> list_;
    std::unique_ptr<practice::ExercisePlayAll> playAllRuns_;
    std::unique_ptr<practice::ExerciseRoundEnd> roundEnd_;
    std::unique_ptr<practice::ExerciseSteps> steps_;
    std::unique_ptr<practice::SentenceRound> round_;
    std::unique_ptr<practice::ExerciseSounds> sounds_;
    std::unique_ptr<practice::ExercisePopups> popups_;
};
