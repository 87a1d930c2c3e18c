/*
 * Sends stored results again and shows how an upload went. again() picks the transfer by the
 * result's type and state and puts up the HUD. A timed test is started here and comes back through
 * testEnded(), while finished(), failed() and progress() are told about a result by their callers.
 * The outcome goes to the hub's report when that report shows the same result object, otherwise
 * into an alert. Each ending also takes the HUD down.
 */
#include "practice/ResultUploads.h"

#include "core/AppInfo.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/transfer/ExamScoreUpload.h"
#include "core/transfer/TransferCenter.h"
#include "platform/net/MultipartPost.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "listening/ResultAlertView.h"
#include "practice/ResultFiles.h"
#include "practice/ResultHub.h"

#include <algorithm>

namespace practice {

// The order of the tests matters: card work and timed tests go their own way whatever their flags
// say. For the rest, isScoreResultUpload means the score has gone already and just the MP3s are
// sent.
void ResultUploads::again(const std::shared_ptr<Result>& result)
{
    auto transfers = CoreServices::transferCenter();
    if (result->resultType == Result::CardWorkType1 || result->resultType == Result::CardWorkType4)
        RequestManager::sharedRequestManager()->submitCardAnswer(result);
    else if (result->resultType == Result::TimedTest)
        uploadTest(result);
    else if (result->isScoreResultUpload)
        transfers->uploadMP3(result);
    else
        transfers->upLoadResult(result);
    showHud("成绩上传中");
}

void ResultUploads::showHud(const std::string& text)
{
    // hideHud() searches this same view, so both must choose it alike or the HUD would stay up.
    auto* navigation = hub_.controller().navigationController();
    auto hud = ui::ProgressHUD::show(navigation ? &navigation->view() : &hub_.controller().view());
    hud->setLabelText(text);
}

void ResultUploads::hideHud(double delay)
{
    auto* navigation = hub_.controller().navigationController();
    // Hides each visible HUD, so several calls of showHud() need just one hideHud().
    for (ui::ProgressHUD* hud : ui::ProgressHUD::visibleHUDs(navigation ? &navigation->view() : &hub_.controller().view()))
        hud->hide(true, delay);
}

void ResultUploads::uploadTest(const std::shared_ptr<Result>& result)
{
    auto weak = hub_.weakHub();
    // The callback holds the result but the hub weakly, and reaches this object through the hub:
    // an answer that arrives after the hub is gone is dropped.
    testUpload_ = ExamScoreUpload::start(result->testExamZipPath, DataSource::sharedDataSource()->appInfo()->domainId,
                                         [weak, result](std::optional<std::string> scoreId) {
                                             if (auto screen = weak.lock())
                                                 screen->uploads().testEnded(result, scoreId);
                                         });
}

void ResultUploads::testEnded(const std::shared_ptr<Result>& result, const std::optional<std::string>& scoreId)
{
    testUpload_.reset();
    hideHud();
    // A result that has left the hub meanwhile gets no alert and no replacement; the upload handle
    // and the HUD are cleared before this test.
    if (!hub_.holds(result)) return;
    if (!scoreId) {
        // Set before the alert goes up, because the answer comes later through the delegate and
        // the hub must know by then which result to send again.
        hub_.setTappedResult(result);
        ScreenHelpers::showAlert("提示", "上传失败，请检查网络", "取消", {"重新上传"},
                                 ResultHub::kUploadAlertTag, hub_.alertDelegate());
        return;
    }
    // A fresh result takes the old one's place with just the names, the test type and the server's
    // score id, already marked as uploaded.
    auto uploaded = std::make_shared<Result>();
    uploaded->bookName = result->bookName;
    uploaded->lessonName = result->lessonName;
    uploaded->testExamType = result->testExamType;
    uploaded->isResultUpload = true;
    uploaded->resultType = Result::TimedTest;
    uploaded->ycscoreId = *scoreId;
    uploaded->saveResultData();
    hub_.replaceResult(result, uploaded);
    // The zip goes only on this path. After a failure it stays, since a repeated upload reads it
    // again from testExamZipPath.
    ResultFiles::removeAnswerZip(*result);
    ScreenHelpers::showAlert("提示", "上传成功", "确定", {}, ResultHub::kUploadAlertTag, hub_.alertDelegate());
    DataSource::sharedDataSource()->saveUserBooks();
    hub_.reload();
    // The new score id has no score on the list shown yet.
    if (hub_.showsScores()) hub_.askScores();
}

void ResultUploads::finished(const std::shared_ptr<Result>& result)
{
    const auto& report = hub_.report();
    if (report && report->result() == result) {
        // While isResultUpload is still false the report keeps the state it shows, and no alert
        // appears either.
        if (result->isResultUpload) report->showUploadState(ResultAlertView::UploadState::Finished);
    } else {
        ScreenHelpers::showAlert("成功", "恭喜上传成绩成功！", "确定", {}, 0, hub_.alertDelegate());
    }
    hideHud();
    DataSource::sharedDataSource()->saveUserBooks();
    hub_.reload();
}

void ResultUploads::failed(const std::shared_ptr<Result>& result, const RequestErrorPtr& error)
{
    result->isResultUpload = false;
    const auto& report = hub_.report();
    if (report && report->result() == result) {
        using State = ResultAlertView::UploadState;
        const bool connection = error && error->kind == RequestError::Kind::Connection;
        // The default also covers a null error. A follow-read result whose score has gone gives
        // RecordingsFailed; a score not yet sent gives ScoreFailedNoConnection when the error is
        // of the connection kind.
        State state = State::ScoreFailed;
        if (result->isScoreResultUpload && result->resultType == Result::FollowRead)
            state = State::RecordingsFailed;
        else if (!result->isScoreResultUpload && connection)
            state = State::ScoreFailedNoConnection;
        report->showUploadState(state);
    } else {
        ScreenHelpers::showAlert("提示", "提交失败，请重试。" + (error ? error->message : std::string()), "确定", {}, 0,
                                 hub_.alertDelegate());
    }
    hideHud();
}

void ResultUploads::progress(std::int64_t count, const std::shared_ptr<Result>& result)
{
    const auto& report = hub_.report();
    // Progress of a result other than the one in the report is dropped.
    if (!hub_.holds(result) || !report || report->result() != result) return;
    ui::Label& label = report->progressLabel();
    // The total is read from the label's tag, which must be set beforehand: count 3 with tag 10
    // shows "3/10".
    if (result->isResultUpload)
        label.setText("成绩上传成功");
    else
        label.setText("录音文件上传中 " + std::to_string(count) + "/" + std::to_string(label.tag()));
}

}  // namespace practice
