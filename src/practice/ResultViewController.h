#pragma once

#include "core/request/HomeworkInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "core/request/RequestManagerDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "listening/ResultAlertViewDelegate.h"
#include "practice/ResultHub.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

class Book;
class Lesson;
class LessonInfo;
class Result;
class ResultAlertView;
namespace practice {
class ResultRows;
class ResultUploads;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class SegmentedControl;
class TableView;
} // namespace ui

// The homework and my-scores hub. Three tabs: website homework (tests, listening and reading work, some of
// it answered on paper answer cards), phone homework (textbook lessons to follow-read) and my scores (every
// kept Result). From the rows the pupil opens the lesson, the test paper list, the listening material or the
// answer-card camera, sees a score report, uploads again what did not reach a server and deletes results.
// The screen hears the request manager only while it is in view; every upload answer is matched to the
// Result that travelled with its request, never to a row position.
class ResultViewController : public ui::ViewController,
                             public RequestManagerDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertViewDelegate,
                             public ResultAlertViewDelegate,
                             public practice::ResultHub {
public:
    static constexpr const char* kOtherHomeworkNoti = "OtherHomeworkNoti";
    static constexpr const char* kPageName = "ResultViewController";
    static constexpr int kNotReadyAlertTag = 1000;  // + lesson index
    static constexpr int kChoiceAlertTag = 2000;    // + lesson index
    static constexpr int kRecitationAlertTag = 5000;
    static constexpr int kPaperAlertTag = 7000;
    static constexpr int kDeleteAlertTag = 8000;  // deleting a result that is not uploaded
    static constexpr int kAnswerButtonTag = 10;     // + row

    // The entry of every caller: opens on phone homework and listens for "OtherHomeworkNoti".
    ResultViewController();
    // Presets the tab: 1 phone homework, 2 my scores, any other value website homework.
    explicit ResultViewController(int tab);
    ~ResultViewController() override;

    int showType() const override { return showType_; }
    int moreNum() const { return moreNum_; }
    int currentRecord() const { return currentRecord_; }
    const std::string& otherHomeworType() const { return otherHomeworType_; }
    const std::vector<std::shared_ptr<Result>>& results() const override { return results_; }
    const HomeworkInfo::List& homeworkInfos() const override { return homeworkInfos_; }
    const OtherHomeworkInfo::List& otherHomeworkInfos() const override { return otherHomeworkInfos_; }
    ResultAlertView* resultAlertView() const { return resultAlertView_.get(); }
    ui::TableView& tableView();
    ui::SegmentedControl& segmentControl();
    ui::Button& homeWorkButton();
    ui::Button& myScoreButton();
    ui::Button& computerHomeworkButton();
    ui::Button& refreshButton();
    ui::Button& prevPageButton();
    ui::Button& nextPageButton();
    ui::ActivityIndicatorView& activityView();
    // The load-more footer of the website tab (null before the tab was first entered).
    ui::Button* moreButton() const { return moreBtn_.get(); }

    void backAction();
    void refreshAction();
    // The tab buttons: tag 1 phone homework, tag 2 (or no sender) my scores, any other tag website homework.
    void switchWorkAction(ui::View* sender);
    void segmentViewSelectIndex(int index);
    void prevPageAction();
    void nextPageAction();
    void onSwipeFromLeft();
    void onSwipeFromRight();
    void getMoreOtherHomework();
    void uploadAnswers(ui::View& sender) override;
    void showMoreLesson(ui::View& sender) override;

    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void requestTypeUpLoading(int type, std::int64_t count, const std::shared_ptr<Result>& result) override;

    // Table
    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRow(ui::TableView&, ui::IndexPath) override;
    // Deleting a result asks first when it is not uploaded.
    void commitEditing(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;

    void alertClickedButton(ui::AlertView& alert, int index) override;
    void resultAlertViewDidPressButtonTag(ResultAlertView& view, int tag) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:

    std::shared_ptr<ResultViewController> self();
    void createUI(int segmentIndex);
    void showTabPictures(bool fromSegment);
    void showWebsiteTab(bool fromSegment);
    void showPhoneTab(bool fromSegment);
    void showScoresTab(bool fromSegment, bool withoutSender);
    // Asks the server for the scores of every result that has a score id.
    void askScores() override;
    void hideFooter();
    void fitListToTab();
    void showPageButtons();
    void showList();
    void reload() override;
    // The user's stored list (nil when there is none).
    // Removes the result, its files and its row.
    void deleteResult(const std::shared_ptr<Result>& result);
    std::vector<std::shared_ptr<Result>>* storedResults() const;
    bool holds(const std::shared_ptr<Result>& result) const override;

    // practice::ResultHub: what the uploads reach of the hub.
    ui::ViewController& controller() override { return *this; }
    std::shared_ptr<ui::AlertViewDelegate> alertDelegate() override { return self(); }
    std::weak_ptr<practice::ResultHub> weakHub() override { return self(); }
    practice::ResultUploads& uploads() override { return *uploads_; }
    const std::shared_ptr<ResultAlertView>& report() const override { return resultAlertView_; }
    bool showsScores() const override { return showType_ == MyScores; }
    void replaceResult(const std::shared_ptr<Result>& result, const std::shared_ptr<Result>& uploaded) override;
    void setTappedResult(const std::shared_ptr<Result>& result) override { tappedResult_ = result; }
    const nlohmann::json& examTestScore() const override { return examTestScore_; }
    bool isEditStyleDelete() const override { return isEditStyleDelete_; }


    void tapLesson(int section, int lesson);
    void decideLesson(const std::shared_ptr<Book>& book, const LessonInfo& info, int lesson, bool pushListWhenMissing);
    void bookInfoArrived(const std::shared_ptr<Book>& book);
    // The shelf book and its lesson named by lesson `lesson` of the homework in use.
    std::pair<std::shared_ptr<Book>, std::shared_ptr<Lesson>> homeworkLesson(int lesson) const;
    void openLesson(int tag, int button);
    void tapWebsiteHomework(int row);
    void tapResult(int row);
    void showReport(const std::shared_ptr<Result>& result);

    int showType_ = PhoneHomework;
    std::string otherHomeworType_;
    std::vector<std::shared_ptr<Result>> results_;
    HomeworkInfo::List homeworkInfos_;
    OtherHomeworkInfo::List otherHomeworkInfos_;
    nlohmann::json examTestScore_ = nlohmann::json::array();
    int scoreRequests_ = 0;  // score lists asked for; only the newest ask's reply is shown
    int currentRecord_ = 0;
    int currentRowIndex_ = 0;
    int moreNum_ = 3;
    bool isEditStyleDelete_ = false;
    // The "成绩尚未全部上传" alert was shown since the hub came into view.
    bool unsentAlertShown_ = false;
    bool waitingForLessons_ = false;
    // The result and the website homework the open alert speaks of (taken when the row was tapped).
    std::shared_ptr<Result> tappedResult_;
    // The result whose deletion waits for the pupil's answer.
    std::shared_ptr<Result> deletingResult_;
    std::shared_ptr<OtherHomeworkInfo> tappedHomework_;
    std::shared_ptr<ResultAlertView> resultAlertView_;
    fnd::ObserverToken noticeToken_;
    std::unique_ptr<practice::ResultUploads> uploads_;
    std::unique_ptr<practice::ResultRows> rows_;

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::SegmentedControl> segment_;
    std::shared_ptr<ui::Button> homeWorkButton_, myScoreButton_, computerHomeworkButton_, refreshButton_;
    std::shared_ptr<ui::Button> prevPageButton_, nextPageButton_, moreBtn_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
    std::shared_ptr<ui::ImageView> homeworkBGView_;
};
