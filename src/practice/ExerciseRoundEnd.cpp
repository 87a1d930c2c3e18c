#include "practice/ExerciseRoundEnd.h"

#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "practice/ExerciseViewController.h"
#include "practice/FinishRound.h"
#include "practice/LessonNavigation.h"
#include "practice/PracticeMode.h"
#include "practice/RecordingsZip.h"
#include "shell/LessonsViewController.h"

#include <algorithm>
#include <utility>

namespace practice {

void ExerciseRoundEnd::showResult()
{
    screen_.resultRepeatUpload_.reset();
    dismissReport();
    const bool stored = practice::finishRound(screen_.result_, screen_.currentSentenceIndex_, screen_.exerciseMode_,
                                              screen_.notFluentNoisy_, *DataSource::sharedDataSource());
    const std::shared_ptr<Result> finished = screen_.result_;
    screen_.awaitingReport_ = finished;
    screen_.zipName_.clear();
    screen_.zipFile_.clear();
    if (stored) {
        screen_.pendingUploadState_ = ResultAlertView::UploadState::Started;
        packAndUpload(finished);
    } else {
        // Nothing was read: nothing is sent, and the report says so at once.
        screen_.pendingUploadState_ = ResultAlertView::UploadState::NothingRead;
        screen_.resultRepeatUpload_ = finished;
        reportWhenReady();
    }
    // A fresh round: nothing done from now on touches the stored one.
    screen_.notFluentNoisy_ = 0;
    screen_.result_ = screen_.newResult();
    screen_.isRepeatExercise_ = true;
    screen_.currentSentenceIndex_ = 0;
    screen_.refuseCount_ = 0;
}

void ExerciseRoundEnd::packAndUpload(const std::shared_ptr<Result>& finished)
{
    std::weak_ptr<ExerciseViewController> weak = screen_.self();
    // The serial queue of the recordings: a zip being packed is finished before they are deleted.
    practice::RecordingsZip::pack(*finished, screen_.recodPathDictionary_, LessonNavigation::recordingsQueue(),
                                  [weak, finished](const std::string& name, const std::string& path) {
                                      if (auto transfers = CoreServices::transferCenter())
                                          transfers->upLoadResult(finished);
                                      if (auto screen = weak.lock())
                                          screen->roundEnd_->roundPacked(finished, name, path);
                                  });
}

void ExerciseRoundEnd::roundPacked(const std::shared_ptr<Result>& finished, const std::string& zipName,
                                   const std::string& zipPath)
{
    screen_.zipName_ = zipName;
    screen_.zipFile_ = zipPath;
    screen_.resultRepeatUpload_ = finished;
    reportWhenReady();
}

void ExerciseRoundEnd::lessonEndPromptOver()
{
    screen_.lessonEndPromptPlaying_ = false;
    reportWhenReady();
}

void ExerciseRoundEnd::reportWhenReady()
{
    if (!screen_.awaitingReport_ || screen_.awaitingReport_ != screen_.resultRepeatUpload_ ||
        screen_.lessonEndPromptPlaying_ || !screen_.enterFlag_)
        return;
    showReport(std::exchange(screen_.awaitingReport_, nullptr), screen_.pendingUploadState_);
    screen_.state_ = 1;
    if (screen_.tableView_) {
        if (screen_.sentenceCount() > 0)
            screen_.tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
        screen_.tableView_->reloadData();
    }
}

bool ExerciseRoundEnd::keepForReport(const std::shared_ptr<Result>& result, ResultAlertView::UploadState state)
{
    if (screen_.resultAlertView_ || !result || result != screen_.awaitingReport_ ||
        screen_.exerciseMode_ == mode::kRecitation)
        return false;
    screen_.pendingUploadState_ = state;
    return true;
}

void ExerciseRoundEnd::showReport(const std::shared_ptr<Result>& finished, ResultAlertView::UploadState state)
{
    if (screen_.exerciseMode_ == mode::kRecitation) {
        ScreenHelpers::showAlert("结果", finished->totalScore == -98 ? "背诵通过" : "背诵不过", "知道了");
        return;
    }
    dismissReport();
    screen_.resultAlertView_ = std::make_shared<ResultAlertView>(finished, true);
    screen_.resultAlertView_->setDelegate(screen_.self());
    ui::NavigationController* container = screen_.navigationController();
    screen_.resultAlertView_->showInView(container ? container->view() : screen_.view());
    screen_.resultAlertView_->showUploadState(state);
}

void ExerciseRoundEnd::dismissReport()
{
    if (screen_.resultAlertView_) screen_.resultAlertView_->dismiss();
    screen_.resultAlertView_.reset();
}

std::shared_ptr<Result> ExerciseRoundEnd::ownUpload(int type, const std::shared_ptr<Result>& userData) const
{
    if (type != kRequestTypeRecordScore || !userData || userData != screen_.resultRepeatUpload_) return nullptr;
    return userData;
}

void ExerciseRoundEnd::requestTypeDidFailWithError(int type, const RequestErrorPtr& error,
                                                   const RequestObject& userData)
{
    const auto result = ownUpload(type, userData.object<Result>());
    if (!result) return;
    result->isResultUpload = false;
    using State = ResultAlertView::UploadState;
    const bool noConnection = error && error->kind == RequestError::Kind::Connection;
    const State state = result->isScoreResultUpload ? State::RecordingsFailed
                        : noConnection              ? State::ScoreFailedNoConnection
                                                    : State::ScoreFailed;
    if (keepForReport(result, state)) return;
    if (!screen_.resultAlertView_) {
        ScreenHelpers::showAlert("提示", "上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!", "确定");
        return;
    }
    screen_.resultAlertView_->showUploadState(state);
}

void ExerciseRoundEnd::requestTypeDidFinish(int type, const RequestObject&, const RequestObject& userData)
{
    const auto result = ownUpload(type, userData.object<Result>());
    if (!result || !result->isResultUpload) return;
    if (keepForReport(result, ResultAlertView::UploadState::Finished)) {
        DataSource::sharedDataSource()->saveUserBooks();
        return;
    }
    if (screen_.resultAlertView_)
        screen_.resultAlertView_->showUploadState(ResultAlertView::UploadState::Finished);
    else
        ScreenHelpers::showAlert("成功", "成绩上传成功", "确定");
    DataSource::sharedDataSource()->saveUserBooks();
}

void ExerciseRoundEnd::requestTypeUpLoading(int type, std::int64_t, const std::shared_ptr<Result>& result)
{
    if (!ownUpload(type, result)) return;
    const auto state =
        result->isResultUpload ? ResultAlertView::UploadState::Finished : ResultAlertView::UploadState::ScoreAccepted;
    if (keepForReport(result, state) || !screen_.resultAlertView_) return;
    screen_.resultAlertView_->showUploadState(state);
}

void ExerciseRoundEnd::resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag)
{
    switch (tag) {
    case ResultAlertView::kMoreTag: showLessonList(); break;
    case ResultAlertView::kCloseTag: dismissReport(); break;
    case ResultAlertView::kUploadAgainTag: {
        report.showUploadState(ResultAlertView::UploadState::Started);
        const auto transfers = CoreServices::transferCenter();
        if (!transfers) break;
        if (report.result()->isScoreResultUpload)
            transfers->uploadMP3(report.result());
        else
            transfers->upLoadResult(report.result());
        break;
    }
    default: break;
    }
}

void ExerciseRoundEnd::showLessonList()
{
    if (auto* container = screen_.navigationController()) {
        appendLessonList(*container, true);
        dismissReport();
        return;
    }
    ui::ViewController* presenter = screen_.presentingViewController();
    auto* container = dynamic_cast<ui::NavigationController*>(presenter);
    if (!container && presenter) container = presenter->navigationController();
    if (container) appendLessonList(*container, false);
    dismissReport();
    screen_.dismissViewController(true);
}

void ExerciseRoundEnd::appendLessonList(ui::NavigationController& container, bool animated)
{
    auto stack = container.viewControllers();
    // The finished lesson's screen (with anything above it) makes way for the book's lesson list: the one
    // the pupil came from when it lies below, so that back never leads into lessons already done.
    const auto own = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &screen_; });
    stack.erase(own, stack.end());
    const auto list = stack.empty() ? nullptr : std::dynamic_pointer_cast<LessonsViewController>(stack.back());
    if (!list || list->book() != screen_.book_) stack.push_back(std::make_shared<LessonsViewController>(screen_.book_));
    container.setViewControllers(stack, animated);
}

}  // namespace practice
