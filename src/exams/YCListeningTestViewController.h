#pragma once

#include "exams/paper/YCEventModel.h"
#include "exams/paper/YCExamModel.h"
#include "exams/player/AnswerRecorder.h"
#include "exams/player/TestTimeline.h"
#include "exams/player/YCGroupTimeModel.h"
#include "exams/views/YCTitleView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordingsTable;
class TestQuestionTable;
class TestResultFlow;
class YCListeningProgressView;
class YCSpokenProgressView;
namespace fnd {
class Timer;
}
namespace media {
class AudioPlayer;
}
namespace ui {
class PlacementSwitch;
class ProgressHUD;
class TableView;
} // namespace ui

// The timed test player: the paper of YCDataInfo's current exam played from its audio's start to its end.
// A 0.3 s tick reads the audio's position and walks the paper's time line (TestTimeline): groups appear as
// their type-2 events come, the current row follows type-4 events, spoken answers are recorded in their
// windows (AnswerRecorder); the pupil types blanks and chooses options in the question table
// (TestQuestionTable). When the audio ends the answers are written, the tick goes on for the recording windows
// already prepared until each has recorded its length and, once every recording is converted (or the wait for
// one has run out), TestResultFlow zips them, names the items left without a recording and uploads them. A paper without events shows all
// its groups at once; a paper whose audio cannot be played is not started.
class YCListeningTestViewController : public ui::ViewController,
                                      public YCTitleViewDelegate,
                                      public ui::TextFieldDelegate,
                                      public media::AudioPlayerDelegate {
public:
    static constexpr double kTickSeconds = 0.3;
    static constexpr const char* kEventType2Completed = "eventType2completed";

    explicit YCListeningTestViewController(std::string otherHomeworkId = "(null)");
    ~YCListeningTestViewController() override;

    const std::string& examId() const { return examId_; }
    const std::string& homeWorkId() const { return homeWorkId_; }
    const std::string& otherHomeworkId() const { return otherHomeworkId_; }
    const std::shared_ptr<YCExamModel>& examModel() const { return exam_; }
    const std::shared_ptr<YCExamGroupModel>& groupModel() const { return group_; }
    std::int64_t currentGroupIndex() const { return currentGroupIndex_; }
    std::int64_t eventIndexInterger() const { return eventIndex_; }
    bool isEmptyEvent() const { return emptyEvent_; }
    bool isTimeFinish() const { return audioEnded_; }
    const std::vector<YCGroupTimeModel>& groupEventsArray() const;
    int currentRow() const;
    ui::TableView& tableView() { return view(), *tableView_; }
    YCListeningProgressView& listeningProgressView() { return view(), *listeningStrip_; }
    YCSpokenProgressView& spokenProgressView() { return view(), *spokenStrip_; }
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return player_; }
    AnswerRecorder* answerRecorder() const { return recorder_.get(); }
    TestResultFlow* resultFlow() const { return flow_.get(); }
    RecordingsTable* recordings() const { return recordings_.get(); }
    // The typed and chosen answers not yet written, by group id and item id.
    const std::map<std::string, std::map<std::string, std::string>>& answersDic() const { return answers_; }

    void YCTitleViewBackButtonClick() override;
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerBeginInterruption(media::AudioPlayer& player) override;
    void audioPlayerEndInterruption(media::AudioPlayer& player) override;

    // A chosen option of an item of a group (getAnswerWithAnswer:andTitleId:).
    void getAnswerWithAnswer(const std::string& groupId, const std::string& answer, const std::string& titleId);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct Paper {
        std::shared_ptr<YCExamModel> exam;
        std::shared_ptr<YCEventModel> events;
    };

    std::shared_ptr<YCListeningTestViewController> self();
    void observe(const char* name, void (YCListeningTestViewController::*handler)(const fnd::Notification&));
    void stopObserving();
    void parserExam();
    void paperRead(const Paper& paper);
    bool openAudio();
    void refuse();
    void changeGoupListAtIndex(std::int64_t index);
    void changeProgressUI();
    void post(const char* name, const nlohmann::json& userInfo = nullptr);

    void timerMethod();
    void tickTimeline(double at);
    static double secondsSince(fnd::TimePoint moment);
    void updateStrips(double currentTime, double duration);
    void act(const TestTimeline::Action& action);
    void nextRow();
    void endOfAudio(double audioTime);
    void closeWindows();
    void conversionEnded();
    void finishTest();
    void unrecorded(const YCEventTimeModel& event);

    void eventType3_end(const fnd::Notification&);
    void otherHomeworkNoticompletedstart(const fnd::Notification&);
    void eventType1_recording(const fnd::Notification&);
    void otherHomeworkNoticompletedend(const fnd::Notification&);
    void otherHomeworkNoti(const fnd::Notification&);
    void otherHomeworkNoticompleted(const fnd::Notification&);
    void registeReventIndexInterger();
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);

    void endEditingUnlessReturned();
    void writeAnswerToFileWithDic();
    void writeTestInfo();
    void stopRecording();
    AnswerRecorder::Position position() const;
    static std::int64_t nowSeconds();
    void leave();

    std::string examId_, homeWorkId_, otherHomeworkId_;
    std::shared_ptr<YCExamModel> exam_;
    TestTimeline timeline_;
    // The event whose step is being posted: the window the recording observers act on.
    const YCEventTimeModel* window_ = nullptr;
    // The group and item number of each window, taken when its preparation starts (windowItem).
    struct WindowItem {
        std::shared_ptr<YCExamGroupModel> group;
        std::int64_t number = 0;
    };
    std::map<const YCEventTimeModel*, WindowItem> windowItems_;
    WindowItem windowItem(const YCEventTimeModel& window);
    std::shared_ptr<YCExamGroupModel> group_;
    std::int64_t currentGroupIndex_ = 0;
    int isFirst_ = 0;
    std::int64_t eventIndex_ = 0;
    bool emptyEvent_ = false;
    bool keyboardIsVisible_ = true;
    bool audioEnded_ = false;
    bool windowsClosed_ = false;  // after the audio's end, once the last window has had its length
    // The audio time and the run loop's moment of the audio's end: the time line's clock after it.
    struct AudioEnd {
        double audioTime = 0;
        fnd::TimePoint at{};
    } audioEnd_;
    bool started_ = false;
    fnd::Date startTime_;
    std::map<std::string, std::map<std::string, std::string>> answers_;

    std::shared_ptr<fnd::Timer> timer_;
    std::shared_ptr<media::AudioPlayer> player_;
    std::shared_ptr<RecordingsTable> recordings_;
    std::unique_ptr<AnswerRecorder> recorder_;
    std::shared_ptr<TestResultFlow> flow_;
    std::vector<fnd::ObserverToken> observers_;
    std::vector<fnd::ObserverToken> keyboardObservers_;
    fnd::OperationQueue paperQueue_{"exams.paper", 1};

    std::shared_ptr<YCTitleView> titleView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<TestQuestionTable> table_;
    std::shared_ptr<YCListeningProgressView> listeningStrip_;
    std::shared_ptr<YCSpokenProgressView> spokenStrip_;
    std::unique_ptr<ui::PlacementSwitch> tablePlacement_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
