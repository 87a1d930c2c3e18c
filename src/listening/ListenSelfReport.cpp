/*
 * Asks the pupil how a finished material went, stores the answer as a Result and uploads it. The
 * lesson comes from AVAudioTool, both when asking and when answering. A progress box stays up
 * until the upload request reports back: success closes it with a short message, failure offers a
 * retry that sends the same Result again.
 */
#include "listening/ListenSelfReport.h"

#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "listening/AVAudioTool.h"
#include "listening/ListenMaterials.h"
#include "platform/ui/ProgressHUD.h"

void ListenSelfReport::ask()
{
    const auto& lesson = AVAudioTool::sharedAudio().lesson();
    if (!lesson) return;
    const std::string bookName = ListenMaterials::bookNameOf(*lesson);
    auto alert = MHAlertView::make({{NSAlertViewTitleName, "播放完毕"},
                                    {NSAlertViewMessage, lesson->lessonName + "\n" + bookName},
                                    {NSAlertViewOtherMessage, lesson->title},
                                    {NSAlertViewcancelName, "NO"},
                                    {NSAlertViewconfirmName, "YES"}},
                                   weak_from_this());
    alert->setTag(kSubmitAlertTag);
    alert->show();
    submitAlert_ = alert;
}

void ListenSelfReport::dismiss()
{
    // The alerts are held weakly, so one that is already gone locks to null and is skipped.
    for (const auto& open : {submitAlert_.lock(), failAlert_.lock()})
        if (open) open->dismiss();
}

void ListenSelfReport::alertViewDidClickButtonAtIndex(MHAlertView& alert, int index)
{
    if (alert.tag() == kSubmitAlertTag) {
        // The cancel button, "NO", has index 0 and is stored as "B"; "YES" is stored as "A".
        submitAnswer(index != 0 ? "A" : "B");
    } else if (alert.tag() == kFailAlertTag && index == 1 && result_) {
        // Sends the kept result again without storing a second one.
        if (auto center = CoreServices::transferCenter()) center->upLoadResult(result_);
    }
}

void ListenSelfReport::submitAnswer(const std::string& answer)
{
    const auto& lesson = AVAudioTool::sharedAudio().lesson();
    if (!lesson) return;
    auto result = std::make_shared<Result>();
    result->bookIndexID = lesson->bookIndexID;
    result->lessonId = lesson->lessonId;
    result->homeworkId = lesson->homeworkId;
    result->resultType = Result::ListeningReport;
    result->examAnswer = answer;
    // Only the first book with the id gives its name; if none matches, bookName keeps its initial
    // value.
    for (const auto& book : DataSource::sharedDataSource()->userExamBooks)
        if (book->bookID == lesson->bookIndexID) {
            result->bookName = book->bookName;
            break;
        }
    result->lessonName = lesson->lessonName;
    result_ = result;
    // Stored before the upload starts, so the answer does not depend on the network.
    DataSource::sharedDataSource()->saveNewResult(result);
    if (auto center = CoreServices::transferCenter()) center->upLoadResult(result);
    auto hud = ui::ProgressHUD::show(&screen_);
    hud->setLabelText("结果上传中...");
    hud_ = hud;
}

void ListenSelfReport::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // The delegate hears of other request types as well, and those must not touch this box.
    if (type != kRequestTypeSubmitAnswer) return;
    auto record = result.object<Result>();
    auto hud = hud_.lock();
    // The box changes to success only when the record itself says it was uploaded and the box
    // still exists.
    if (!record || !record->isResultUpload || !hud) return;
    hud->setMode(ui::ProgressHUD::Mode::Text);
    hud->setLabelText("上传成功");
    hud->hide(true, 0.5);
}

void ListenSelfReport::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeSubmitAnswer) return;
    // The box may be gone already; the failure alert is shown either way.
    if (auto hud = hud_.lock()) hud->hide(true);
    showUploadFailure();
}

void ListenSelfReport::showUploadFailure()
{
    auto alert = MHAlertView::make({{NSAlertViewTitleName, "提示"},
                                    {NSAlertViewOtherMessage, "当前网络不畅，提交失败..."},
                                    {NSAlertViewcancelName, "返回"},
                                    {NSAlertViewconfirmName, "重试"}},
                                   weak_from_this());
    alert->setTag(kFailAlertTag);
    alert->show();
    failAlert_ = alert;
}
