/*
 * Takes a finished test from its recordings to an upload or to a kept result, steered by a chain
 * of alerts. finish() writes the zip on queue_ and shows the first alert of that chain on the main
 * loop; after that each button press, told apart by the alert's tag and the button index, picks
 * the next step. upload() first keeps the result in the data source, and uploadEnded() marks that
 * same entry uploaded or offers another try. The zip and upload callbacks hold the flow weakly, so
 * it must be owned by a shared_ptr.
 */
#include "exams/player/TestResultFlow.h"

#include "core/AppClock.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/transfer/ExamScoreUpload.h"
#include "exams/answers/AnswerLines.h"
#include "exams/answers/FinishedHomeworkList.h"
#include "exams/answers/TestResultRecord.h"
#include "exams/player/UnansweredItems.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/MultipartPost.h"
#include "platform/ui/Hint.h"

namespace {

constexpr const char* kLogTag = "TestResultFlow";
constexpr const char* kInvalidMessage = "当前操作会导致本次考试无效，请确认！";

struct AlertText {
    const char* title;
    std::optional<std::string> message;
    const char* type;
    std::vector<std::string> buttons;
    // Index of the one button that showAlert() colours.
    std::size_t coloured;
};

// The order of the buttons is a contract with alertViewClickedButtonAtIndex(), which knows them by
// index only: in cancelOk 0 is 取消 and 1 is 确定.
AlertText textOf(TestResultFlow::Tag tag, const std::string& examType, const std::vector<std::string>& unanswered)
{
    static const std::vector<std::string> cancelOk{"取消", "确定"};
    switch (tag) {
    case TestResultFlow::kBack: return {"警告", kInvalidMessage, "cancel", cancelOk, 1};
    case TestResultFlow::kFinish:
        return {"提示", "考试结束，请上传考试结果", YCAlertView::kTypeFinish, {"立即上传", "以后上传", "不上传"}, 0};
    case TestResultFlow::kUploading: return {"提示", std::nullopt, YCAlertView::kTypeUpload, {"取消"}, 0};
    case TestResultFlow::kAbandon: return {"警告", kInvalidMessage, "cancel", cancelOk, 1};
    case TestResultFlow::kAccepted:
        return {"提示", TestResultFlow::acceptedMessage(examType), "success", {"确定"}, 0};
    case TestResultFlow::kLater:
        return {"提示", "是否选择“以后上传”？选择以后上传可以在“我的成绩”中选择上传答卷。", "delayUpload", cancelOk, 1};
    case TestResultFlow::kStopUpload:
        return {"警告", "是否取消上传？取消上传后，您可以在“我的成绩“再次选择上传！", "stopUpload", cancelOk, 1};
    case TestResultFlow::kFailed: return {"提示", "上传失败，请检查网络", "timeout", {"重新上传", "取消"}, 0};
    case TestResultFlow::kUnanswered: return {"提示", UnansweredItems::message(unanswered), "unanswered", {"确定"}, 0};
    }
    return {"", std::nullopt, "", {}, 0};
}

} // namespace

TestResultFlow::TestResultFlow(Test test, Leave leave) : test_(std::move(test)), leave_(std::move(leave)) {}

// Waits for a zip still being written; the alert posted afterwards finds no flow and is skipped.
TestResultFlow::~TestResultFlow()
{
    if (request_) request_->cancel();
    queue_.waitUntilAllOperationsAreFinished();
}

std::string TestResultFlow::acceptedMessage(const std::string& examType)
{
    return ReplyValue::integerOfText(examType) == 2 ? "上传成功，预计半小时到一小时后显示成绩。"
                                                    : "上传成功，请到我的成绩页面查看成绩。";
}

void TestResultFlow::finish(exams::ResultZip::Recordings recordings, std::vector<std::string> unanswered)
{
    // The zip is made once per flow; a later call is ignored, with its recordings.
    if (zipMade_) return;
    zipMade_ = true;
    unanswered_ = std::move(unanswered);
    // Fixed here, since record(), keep() and upload() all name the zip by it; they make sense only
    // after finish().
    zipName_ = exams::AnswerLines::nameOfZip(test_.domainId, test_.userId, AppClock::now());
    fnd::Log::info(kLogTag, "start zip");
    std::weak_ptr<TestResultFlow> weak = weak_from_this();
    auto loop = fnd::RunLoop::main();
    queue_.addOperation([weak, loop, documents = test_.documents, name = zipName_, recordings = std::move(recordings)] {
        const bool written = exams::ResultZip::make(documents, name, recordings);
        fnd::Log::info(kLogTag, written ? "The result zip is closed" : "The result zip could not be written");
        loop->post([weak] {
            // Items without a recording are named first; that alert leads on to kFinish.
            if (auto flow = weak.lock()) flow->showAlert(flow->unanswered_.empty() ? kFinish : kUnanswered);
        });
    });
}

void TestResultFlow::showAlert(Tag tag)
{
    const AlertText text = textOf(tag, test_.examType, unanswered_);
    auto alert = YCAlertView::initWithTitle(text.title, text.message, text.type, weak_from_this(), text.buttons);
    alert->setTag(tag);
    alert->setbuttonTitleColor(ui::Color::hex("#0066d0"), std::nullopt, text.coloured);
    alert->show();
    // Only the upload alert is remembered, for the progress handler to move and uploadEnded() to
    // hide.
    if (tag == kUploading) progress_ = alert;
}

YCResult TestResultFlow::record(const std::string& uploadType) const
{
    YCResult result;
    result.testName = test_.bookName;
    result.paperName = test_.paperName;
    result.beginDate = test_.startTime;
    result.uploadType = uploadType;
    result.zipAddress = (test_.documents / zipName_).string();
    return result;
}

void TestResultFlow::archive(const std::string& uploadType)
{
    // Remembered for uploadEnded(), which records the accepted upload under the same type.
    uploadType_ = uploadType;
    if (record(uploadType).archiveTo(test_.documents, test_.examId)) fnd::Log::info(kLogTag, "success!");
    else ui::Hint::show("考试记录未能保存");
}

void TestResultFlow::keep()
{
    // A retry after a failed upload comes through here again and must not add a second entry.
    if (kept_) return;
    kept_ = exams::TestResultRecord::keptForLater(test_.bookName, test_.paperName, test_.examType, test_.examId,
                                                  zipName_);
    DataSource::sharedDataSource()->saveNewResult(kept_);
}

void TestResultFlow::dropKept()
{
    if (!kept_) return;
    auto data = DataSource::sharedDataSource();
    // The erase compares with kept_, so it is reset only afterwards; once it is empty, a later
    // keep() makes a new entry.
    std::erase(data->userResults[data->userKey()], kept_);
    kept_.reset();
    data->saveUserBooks();
}

// For example, kFinish with index 1 archives the test as not uploaded and shows kLater; there 1
// keeps the result and leaves, while 0 goes back to kFinish, where all three choices are open
// again.
void TestResultFlow::alertViewClickedButtonAtIndex(YCAlertView& alert, int index)
{
    switch (alert.tag()) {
    case kBack:
        if (index == 1) leave();
        else if (playOn_) playOn_();
        break;
    case kFinish:
        if (index == 0) {
            archive(YCResult::kUploaded);
            // Shown before upload(), so progress_ is set when the first progress comes in.
            showAlert(kUploading);
            upload();
        } else if (index == 1) {
            archive(YCResult::kNotUploaded);
            showAlert(kLater);
        } else {
            showAlert(kAbandon);
        }
        break;
    case kUploading:
        // The upload is cancelled before the question is asked; answering it with index 0 returns
        // to kFinish, where a new upload can start.
        if (request_) request_->cancel();
        request_.reset();
        progress_.reset();
        showAlert(kStopUpload);
        break;
    case kAbandon:
        if (index == 1) {
            dropKept();  // an upload cancelled before kept it
            leave();
        } else {
            showAlert(kFinish);
        }
        break;
    case kAccepted: leave(); break;
    case kUnanswered: showAlert(kFinish); break;
    case kLater:
    case kStopUpload:
        if (index == 1) {
            keep();
            leave();
        } else {
            showAlert(kFinish);
        }
        break;
    case kFailed:
        if (index == 1) {
            leave();
            archive(YCResult::kNotUploaded);
            keep();
        } else {
            showAlert(kUploading);
            upload();
        }
        break;
    default: break;
    }
}

void TestResultFlow::upload()
{
    // Kept as not uploaded before anything is sent: an application that dies during the upload still has the
    // test for "我的成绩".
    keep();
    // The flow holds the request in request_; a strong pointer in its handlers could keep both
    // alive.
    std::weak_ptr<TestResultFlow> weak = weak_from_this();
    ExamScoreUpload::Handlers handlers;
    handlers.progress = [weak](double fraction) {
        if (auto flow = weak.lock(); flow && flow->progress_) flow->progress_->changeProgrssWithValue(fraction);
    };
    handlers.done = [weak](std::optional<ExamScoreUpload::Accepted> accepted) {
        auto flow = weak.lock();
        if (!flow) return;
        if (accepted) flow->uploadEnded(accepted->scoreId, accepted->score, true);
        else flow->uploadEnded(std::nullopt, 0, false);
    };
    request_ = ExamScoreUpload::start(zipName_, test_.domainId, std::move(handlers));
}

void TestResultFlow::uploadEnded(std::optional<std::string> scoreId, std::int64_t score, bool accepted)
{
    request_.reset();
    if (progress_) progress_->hide();
    progress_.reset();
    // On failure kept_ stays as it was, not uploaded, ready for a retry.
    if (!accepted) {
        fnd::Log::error(kLogTag, "request Fail");
        showAlert(kFailed);
        return;
    }
    // Relies on upload() having called keep(), which fills kept_.
    exams::TestResultRecord::markUploaded(*kept_, record(uploadType_), test_.examType, scoreId.value_or(""),
                                          static_cast<double>(score));
    DataSource::sharedDataSource()->saveUserBooks();
    // A failure here is only logged, since the upload itself was accepted.
    if (!exams::FinishedHomeworkList::writeOtherIdToFile(test_.caches, test_.userId, test_.otherHomeworkId))
        fnd::Log::error(kLogTag, "The finished homework could not be noted");
    showAlert(kAccepted);
}

void TestResultFlow::leave()
{
    if (leave_) leave_();
}
