/*
 * Closes a round: has it stored, packs its recordings, hands it over for upload and shows a report
 * that follows the upload. Two shared pointers steer this: awaitingReport is the round whose
 * report is still owed, resultRepeatUpload the round whose upload callbacks are accepted, and the
 * report can appear once both hold the same Result. Upload states arriving before that are parked
 * in pendingUploadState and shown with the report.
 */
#include "practice/ExerciseRoundEnd.h"

#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/LessonListReturn.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "practice/ExerciseState.h"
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
    // Dropped first, so that late callbacks of the previous round no longer match in ownUpload.
    shared_.resultRepeatUpload.reset();
    dismissReport();
    // Has to run before the resets at the end of this method, because it takes the running round's
    // index and noisy count.
    const bool stored = practice::finishRound(shared_.result, shared_.currentSentenceIndex, shared_.exerciseMode,
                                              shared_.notFluentNoisy, *DataSource::sharedDataSource());
    const std::shared_ptr<Result> finished = shared_.result;
    shared_.awaitingReport = finished;
    shared_.zipName.clear();
    shared_.zipFile.clear();
    if (stored) {
        shared_.pendingUploadState = ResultAlertView::UploadState::Started;
        packAndUpload(finished);
    } else {
        // Nothing was read: nothing is sent, and the report says so at once.
        shared_.pendingUploadState = ResultAlertView::UploadState::NothingRead;
        shared_.resultRepeatUpload = finished;
        reportWhenReady();
    }
    // A fresh round: nothing done from now on touches the stored one.
    shared_.notFluentNoisy = 0;
    // The finished round lives on through awaitingReport and the packing callback, so replacing
    // the pointer here does not lose it.
    shared_.result = screen_.newResult();
    shared_.isRepeatExercise = true;
    shared_.currentSentenceIndex = 0;
    shared_.refuseCount = 0;
}

void ExerciseRoundEnd::packAndUpload(const std::shared_ptr<Result>& finished)
{
    std::weak_ptr<const void> alive = screen_.lifetime();
    // The serial queue of the recordings: a zip being packed is finished before they are deleted.
    practice::RecordingsZip::pack(*finished, shared_.recodPathDictionary, LessonNavigation::recordingsQueue(),
                                  [this, alive, finished](const std::string& name, const std::string& path) {
                                      if (auto transfers = CoreServices::transferCenter())
                                          transfers->upLoadResult(finished);
                                      // The upload above needs nothing of the screen and is
                                      // started even when the screen is gone. Only this call uses
                                      // `this`, so it waits for a successful lock, which also
                                      // keeps the screen alive while it runs.
                                      if (const auto screen = alive.lock()) roundPacked(finished, name, path);
                                  });
}

void ExerciseRoundEnd::roundPacked(const std::shared_ptr<Result>& finished, const std::string& zipName,
                                   const std::string& zipPath)
{
    shared_.zipName = zipName;
    shared_.zipFile = zipPath;
    // From here on ownUpload accepts this round's callbacks, and the report is held back only by
    // the prompt or a screen not shown.
    shared_.resultRepeatUpload = finished;
    reportWhenReady();
}

void ExerciseRoundEnd::lessonEndPromptOver()
{
    shared_.lessonEndPromptPlaying = false;
    reportWhenReady();
}

void ExerciseRoundEnd::reportWhenReady()
{
    // Whichever condition is met last has to call this method again. If the zip is ready while the
    // prompt still plays, the call from roundPacked returns here and the one from
    // lessonEndPromptOver shows the report.
    if (!shared_.awaitingReport || shared_.awaitingReport != shared_.resultRepeatUpload ||
        shared_.lessonEndPromptPlaying || !shared_.enterFlag)
        return;
    // The exchange empties awaitingReport before the report opens, so a second call shows nothing
    // and later states go to the visible report instead of being kept.
    showReport(std::exchange(shared_.awaitingReport, nullptr), shared_.pendingUploadState);
    shared_.step = 1;
    if (shared_.tableView) {
        if (screen_.sentenceCount() > 0)
            shared_.tableView->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
        shared_.tableView->reloadData();
    }
}

bool ExerciseRoundEnd::keepForReport(const std::shared_ptr<Result>& result, ResultAlertView::UploadState state)
{
    // A recitation's report is a plain alert without an upload state, so nothing is kept for it,
    // and a finished or failed upload is told by its own alert.
    if (shared_.resultAlertView || !result || result != shared_.awaitingReport ||
        shared_.exerciseMode == mode::kRecitation)
        return false;
    shared_.pendingUploadState = state;
    return true;
}

void ExerciseRoundEnd::showReport(const std::shared_ptr<Result>& finished, ResultAlertView::UploadState state)
{
    if (shared_.exerciseMode == mode::kRecitation) {
        // The verdict of a recitation travels in totalScore: -98 means passed, and any other value
        // is shown as not passed.
        ScreenHelpers::showAlert("结果", finished->totalScore == -98 ? "背诵通过" : "背诵不过", "知道了");
        return;
    }
    dismissReport();
    shared_.resultAlertView = std::make_shared<ResultAlertView>(finished, true);
    shared_.resultAlertView->setDelegate(screen_.reportDelegate());
    ui::NavigationController* container = screen_.controller().navigationController();
    shared_.resultAlertView->showInView(container ? container->view() : screen_.controller().view());
    shared_.resultAlertView->showUploadState(state);
}

void ExerciseRoundEnd::dismissReport()
{
    if (shared_.resultAlertView) shared_.resultAlertView->dismiss();
    shared_.resultAlertView.reset();
}

std::shared_ptr<Result> ExerciseRoundEnd::ownUpload(int type, const std::shared_ptr<Result>& userData) const
{
    // Rounds are compared by pointer, not by content, so the upload of another Result is ignored
    // even if it holds the same scores.
    if (type != kRequestTypeRecordScore || !userData || userData != shared_.resultRepeatUpload) return nullptr;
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
    // An accepted score is looked at first: if the score went through and the connection then
    // drops during the recordings, the state is RecordingsFailed, not ScoreFailedNoConnection.
    const State state = result->isScoreResultUpload ? State::RecordingsFailed
                        : noConnection              ? State::ScoreFailedNoConnection
                                                    : State::ScoreFailed;
    if (keepForReport(result, state)) return;
    // No report is open and none is owed, as after the user closed it or in a recitation, so the
    // failure is told by an alert.
    if (!shared_.resultAlertView) {
        ScreenHelpers::showAlert("提示", "上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!", "确定");
        return;
    }
    shared_.resultAlertView->showUploadState(state);
}

void ExerciseRoundEnd::requestTypeDidFinish(int type, const RequestObject&, const RequestObject& userData)
{
    const auto result = ownUpload(type, userData.object<Result>());
    // A finished request counts only when the whole round is marked as uploaded; otherwise nothing
    // is shown or saved here.
    if (!result || !result->isResultUpload) return;
    if (keepForReport(result, ResultAlertView::UploadState::Finished)) {
        DataSource::sharedDataSource()->saveUserBooks();
        return;
    }
    if (shared_.resultAlertView)
        shared_.resultAlertView->showUploadState(ResultAlertView::UploadState::Finished);
    else
        ScreenHelpers::showAlert("成功", "成绩上传成功", "确定");
    DataSource::sharedDataSource()->saveUserBooks();
}

void ExerciseRoundEnd::requestTypeUpLoading(int type, std::int64_t, const std::shared_ptr<Result>& result)
{
    // A match also proves that `result` is not null, which the next statement relies on.
    if (!ownUpload(type, result)) return;
    const auto state =
        result->isResultUpload ? ResultAlertView::UploadState::Finished : ResultAlertView::UploadState::ScoreAccepted;
    // Progress without an open report is dropped; only the end or a failure of the upload is worth
    // an alert.
    if (keepForReport(result, state) || !shared_.resultAlertView) return;
    shared_.resultAlertView->showUploadState(state);
}

void ExerciseRoundEnd::resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag)
{
    switch (tag) {
    case ResultAlertView::kMoreTag: showLessonList(); break;
    case ResultAlertView::kCloseTag: dismissReport(); break;
    case ResultAlertView::kUploadAgainTag: {
        // Set before the transfer is started, so that a state reported by the transfer replaces
        // this one and not the other way round.
        report.showUploadState(ResultAlertView::UploadState::Started);
        const auto transfers = CoreServices::transferCenter();
        if (!transfers) break;
        // A retry goes on where the upload stopped: once the score is accepted, only the
        // recordings are sent again.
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
    if (auto* container = screen_.controller().navigationController()) {
        appendLessonList(*container, true);
        dismissReport();
        return;
    }
    // The presenter may be a navigation controller itself or a screen inside one, so both are
    // tried. The list is put on that stack without animation before the dismissal, so only the
    // dismissal is seen to move. With no stack at all the screen is just dismissed.
    ui::ViewController* presenter = screen_.controller().presentingViewController();
    auto* container = dynamic_cast<ui::NavigationController*>(presenter);
    if (!container && presenter) container = presenter->navigationController();
    if (container) appendLessonList(*container, false);
    dismissReport();
    screen_.controller().dismissViewController(true);
}

void ExerciseRoundEnd::appendLessonList(ui::NavigationController& container, bool animated)
{
    const auto book = screen_.book();
    LessonListReturn::replace(
        container, screen_.controller(),
        [&](const ui::ViewController& screen) {
            // A lesson list counts as the wanted one only when it holds the same Book object; a
            // list of another book does not match.
            const auto* list = dynamic_cast<const LessonsViewController*>(&screen);
            return list && list->book() == book;
        },
        [&] { return std::make_shared<LessonsViewController>(book); }, animated);
}

}  // namespace practice
