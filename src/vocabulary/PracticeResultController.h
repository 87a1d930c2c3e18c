#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

class ErrorProgressView;
struct StudyGameResult;

// The study result: uploads the round (request 51, not after a consolidation round, "重试" after a
// failure), shows right and total counts, the time, the error ring and the recent error rate, and offers
// the wrong-word review, new words, the same words once more, and the hub.
class PracticeResultController : public ui::ViewController, public RequestManagerDelegate, public ui::AlertViewDelegate {
public:
    static constexpr int kRetryAlertTag = 251;

    PracticeResultController();
    ~PracticeResultController() override;

    void setResult(std::shared_ptr<StudyGameResult> result) { result_ = std::move(result); }
    const std::shared_ptr<StudyGameResult>& result() const { return result_; }
    ErrorProgressView& errorProgress() { return view(), *errorProgress_; }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void alertClickedButton(ui::AlertView& alert, int buttonIndex) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<PracticeResultController> self();
    void reviewError();
    void continueToLearn();
    void consolidateOnceAgain();
    void backToHomepage();

    std::shared_ptr<StudyGameResult> result_;
    std::shared_ptr<ErrorProgressView> errorProgress_;
    std::shared_ptr<ui::Label> rightCountLabel_, totalCountLabel_, timeLabel_, recentErrorRateLabel_;
    std::shared_ptr<ui::Button> reviewButton_, continueButton_, consolidateButton_, homeButton_;
};
