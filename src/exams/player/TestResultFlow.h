#pragma once

#include "exams/answers/ResultZip.h"
#include "exams/answers/YCResult.h"
#include "exams/views/YCAlertView.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/OperationQueue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Result;
namespace net {
class MultipartPost;
}

// The end of a test after its answer files are written: the result zip (on a work queue), the alert naming the
// spoken items left without a recording (tag 108, before any upload), the upload alert and the alerts that
// follow it (tags 101 to 107), the upload to the exam-score server with its progress,
// the test record (YCResult beside the paper, a Result of type 5 for the pupil) and the return. The Result is
// built from what the flow holds, so it is saved even when the archive cannot be written. It is saved as not
// uploaded before an upload starts and marked uploaded only when the server accepts the zip, so a test whose
// upload the application did not live through waits in "我的成绩". Main thread.
class TestResultFlow : public YCAlertViewDelegate, public std::enable_shared_from_this<TestResultFlow> {
public:
    enum Tag { kBack = 100, kFinish = 101, kUploading = 102, kAbandon = 103, kAccepted = 104, kLater = 105,
               kStopUpload = 106, kFailed = 107, kUnanswered = 108 };

    struct Test {
        std::filesystem::path documents;
        std::string examId;          // the paper's (exam.xml), names the archive
        std::string examType;        // "1" listening, "2" listening and speaking
        std::string bookName;
        std::string paperName;
        std::string domainId;
        std::int64_t userId = 0;
        std::string otherHomeworkId; // "(null)" unless a website homework
        std::filesystem::path caches;
        fnd::Date startTime;
    };
    // Pops the player back to the paper list or the homework hub.
    using Leave = std::function<void()>;

    TestResultFlow(Test test, Leave leave);
    ~TestResultFlow() override;

    // Writes the zip of the answer files and the recordings, then names the `unanswered` items, when there
    // are any, and shows the upload alert.
    void finish(exams::ResultZip::Recordings recordings, std::vector<std::string> unanswered = {});
    const std::string& zipName() const { return zipName_; }
    bool zipMade() const { return zipMade_; }

    // Shows one of the flow's alerts (also the back alert, tag 100, whose "取消" runs `playOn`).
    void showAlert(Tag tag);
    void setPlayOn(std::function<void()> playOn) { playOn_ = std::move(playOn); }

    void alertViewClickedButtonAtIndex(YCAlertView& alert, int index) override;
    // The message of the success alert for the paper's exam type.
    static std::string acceptedMessage(const std::string& examType);

private:
    YCResult record(const std::string& uploadType) const;
    void archive(const std::string& uploadType);
    // Saves the test's Result as not uploaded, once; `dropKept` removes it again.
    void keep();
    void dropKept();
    void upload();
    void uploadEnded(std::optional<std::string> scoreId, std::int64_t score, bool accepted);
    void leave();

    Test test_;
    Leave leave_;
    std::vector<std::string> unanswered_;
    std::function<void()> playOn_;
    std::string zipName_;
    bool zipMade_ = false;
    std::string uploadType_;
    std::shared_ptr<YCAlertView> progress_;
    std::shared_ptr<net::MultipartPost> request_;
    std::shared_ptr<Result> kept_;  // the test's Result once saved, marked uploaded when the server accepts
    fnd::OperationQueue queue_{"exams.resultZip", 1};
};
