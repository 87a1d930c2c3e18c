#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "listening/DictationModel.h"
#include "listening/DictationSettingViewDelegate.h"
#include "listening/ResultAlertViewDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Book;
class DictationSettingView;
class Lesson;
class Result;
class ResultAlertView;
class Sentence;
namespace media {
class AudioPlayer;
}
namespace ui {
class Button;
class Label;
class SegmentedControl;
class TextField;
}  // namespace ui

// The sentence dictation of a ready lesson: after an opening prompt every sentence's reference recording
// plays several times with pauses while the pupil types the words heard; each typed character is matched
// letter by letter (DictationModel). A sentence ends when all its words are typed or its plays are used up:
// it is revealed and the next one follows. After the last sentence a closing prompt plays, and the result is
// stored, uploaded (request 34) and shown in the score report.
class ListenViewController : public ui::ViewController,
                             public RequestManagerDelegate,
                             public media::AudioPlayerDelegate,
                             public ui::TextFieldDelegate,
                             public DictationSettingViewDelegate,
                             public ResultAlertViewDelegate {
public:
    // Sound kinds (the player's tag).
    enum SoundKind : int { kOpeningPrompt = 1, kSentence = 3, kClosingPrompt = 10 };
    static constexpr int kSegmentHolderTag = 2001;
    static constexpr int kLeaveTag = 102;
    static constexpr double kTypedRevealWait = 0.5;
    static constexpr double kUntypedRevealWait = 3.0;
    static constexpr double kPauseBetweenPlays = 2.0;
    static constexpr const char* kOpeningPromptFile = "wavpath/dictate start.wav";
    static constexpr const char* kClosingPromptFile = "wavpath/You have finished this session Here is the result.wav";
    static constexpr const char* kFieldPlaceholder = "开始后在这里拼写单词，听懂哪个词写哪个";

    ListenViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson);
    ~ListenViewController() override;

    const std::shared_ptr<Book>& book() const { return book_; }
    const std::shared_ptr<Lesson>& lesson() const { return lesson_; }

    void start();
    void stop();
    bool getSentences();
    void endSentence();
    void showResult();
    bool playSound(const std::string& path, int kind);

    // Controls.
    void backAction();
    void settingAction();
    void startPauseAction();
    void segmentChanged();

    // Read by tests.
    const listening::DictationModel& model() const { return model_; }
    std::int64_t currentSentenceIndex() const { return currentSentenceIndex_; }
    std::int64_t dicTimes() const { return dicTimes_; }
    bool isRunning() const { return isRunning_; }
    bool isOver() const { return isOver_; }
    std::int64_t playsOfCurrentSentence() const;
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
    const std::shared_ptr<Result>& resultRepeatUpload() const { return resultRepeatUpload_; }
    const std::shared_ptr<ResultAlertView>& resultAlertView() const { return resultAlertView_; }
    ui::Label& sentenceLabel() { return *sentenceLabel_; }
    ui::Label& scoreLabel() { return *scoreLabel_; }
    ui::Label& letterNumLabel() { return *letterNumLabel_; }
    ui::Label& rightNumLabel() { return *rightNumLabel_; }
    ui::Label& wrongNumLabel() { return *wrongNumLabel_; }
    ui::Button& playPauseButton() { return *playPauseButton_; }
    ui::TextField& writeField() { return *writeField_; }
    ui::SegmentedControl& segmentControl() { return *segmentControl_; }

    // RequestManagerDelegate: the upload (type 34) of this screen's lesson.
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    // media::AudioPlayerDelegate
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error) override;
    // ui::TextFieldDelegate: every change is matched and allowed.
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    // DictationSettingViewDelegate
    void DictationSettingViewDonePressed(DictationSettingView& view) override;
    // ResultAlertViewDelegate: 100 the lesson list, 101 close, 102 leave, 103 upload again.
    void resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ListenViewController> self();
    std::shared_ptr<Sentence> currentSentence() const;
    std::int64_t sentenceCount() const;
    void addSentenceLabel();
    void addSegmentControl();
    void connectControls();
    void showCounters(const std::string& score, std::int64_t plays);
    void showCounters();
    void setPlays(std::int64_t plays);
    void setFieldActive(bool active);
    // Runs `step` `seconds` later on the main loop; the task can be cancelled through `task`.
    void later(double seconds, fnd::RunLoop::TaskId& task, void (ListenViewController::*step)());
    void cancel(fnd::RunLoop::TaskId& task);
    void stopPlayer();
    void sentencePlayed();
    void revealSentence();
    // The closing prompt is over (played, cut, missing or failed): the result is made once.
    void closingPromptOver();
    void upload(const std::shared_ptr<Result>& result);
    std::shared_ptr<Result> ownUpload(int type, const RequestObject& userData) const;
    void showLessonList();
    void dismissReport();
    void showAlert(const std::string& title, const std::string& message, const std::string& button);
    void playSoundErrorAlert();

    std::shared_ptr<Book> book_;
    std::shared_ptr<Lesson> lesson_;
    listening::DictationModel model_;
    // The lesson's sentences a pupil can hear: those the package gave no reference recording are skipped.
    std::vector<std::shared_ptr<Sentence>> sentences_;
    // Until the end only the holder of the play counters of the sentences.
    std::shared_ptr<Result> result_;
    std::shared_ptr<Result> resultRepeatUpload_;
    std::shared_ptr<ResultAlertView> resultAlertView_;
    std::shared_ptr<DictationSettingView> settingView_;
    std::shared_ptr<media::AudioPlayer> audioPlayer_;
    std::int64_t dicTimes_ = 3;
    std::int64_t currentSentenceIndex_ = -1;
    std::int64_t textFieldLocation_ = 0;
    bool nextSentence_ = false;
    bool isRunning_ = false;
    bool isOver_ = false;
    // The closing prompt is playing: the result follows when it is over.
    bool awaitingResult_ = false;
    bool onDisplay_ = false;
    bool tablet_ = false;
    double currentAudioTime_ = 0;
    fnd::RunLoop::TaskId timer_ = 0;       // the next play
    fnd::RunLoop::TaskId revealWait_ = 0;  // the wait before a reveal

    std::shared_ptr<ui::Label> lessonNameLabel_, scoreLabel_, letterNumLabel_, rightNumLabel_, wrongNumLabel_;
    std::shared_ptr<ui::Label> sentenceLabel_;
    std::shared_ptr<ui::Button> playPauseButton_;
    std::shared_ptr<ui::TextField> writeField_;
    std::shared_ptr<ui::SegmentedControl> segmentControl_;
};
