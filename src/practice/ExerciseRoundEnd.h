#pragma once

#include "practice/RoundEndPort.h"
#include "core/request/RequestManagerDelegate.h"
#include "listening/ResultAlertView.h"

#include <cstdint>
#include <memory>
#include <string>

class Result;
namespace ui {
class NavigationController;
}

namespace practice {

struct ExerciseState;

// The end of a follow-read round: the round is stored, packed and handed over for upload at once
// (exactly once), and its report follows when the zip is packed and the lesson-end prompt is over
// while the screen is shown; the report then follows the upload of that round only. A round in which
// no reading was accepted is neither stored nor sent, and its report says so.
class ExerciseRoundEnd {
public:
    explicit ExerciseRoundEnd(RoundEndPort& screen) : screen_(screen), shared_(screen.shared()) {}

    void showResult();
    void lessonEndPromptOver();
    // Shows the stored round's report once it is packed, the prompt is over and the screen is shown.
    void reportWhenReady();
    void dismissReport();
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject& userData);
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData);
    void requestTypeUpLoading(int type, std::int64_t, const std::shared_ptr<Result>& result);
    void resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag);

private:
    // Packs the stored round's recordings and hands the round over for upload.
    void packAndUpload(const std::shared_ptr<Result>& finished);
    // The stored round's zip is packed (its upload has started): the report may follow.
    void roundPacked(const std::shared_ptr<Result>& finished, const std::string& zipName, const std::string& zipPath);
    // Notes an upload state of the stored round whose report is not shown yet; false for other rounds.
    bool keepForReport(const std::shared_ptr<Result>& result, ResultAlertView::UploadState state);
    void showReport(const std::shared_ptr<Result>& finished, ResultAlertView::UploadState state);
    // The handed-over round when `userData` is its upload of type `type`, else null.
    std::shared_ptr<Result> ownUpload(int type, const std::shared_ptr<Result>& userData) const;
    // "更多": the book's lesson list in place of the screen (the list below it when there is one), or over
    // the presenter's stack when the screen was presented.
    void showLessonList();
    void appendLessonList(ui::NavigationController& container, bool animated);

    RoundEndPort& screen_;
    ExerciseState& shared_;
};

}  // namespace practice
