#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <memory>

struct StudyGameResult;

// The game result: uploads the round (request 51 with a HUD, not after a play-again run, "重试" after a
// failure), shows the score, the right count, the time, a picture when the score did not beat the target,
// the rank of the day (own games) or the friend's challenge (answering one), and offers challenging
// friends, the wrong-word review, playing again (own games) and the hub.
class ChallengeResultViewController : public ui::ViewController,
                                      public RequestManagerDelegate,
                                      public ui::AlertViewDelegate {
public:
    static constexpr int kRetryAlertTag = 252;
    static constexpr int kNoResultAlertTag = 253;

    explicit ChallengeResultViewController(std::shared_ptr<StudyGameResult> result);
    ~ChallengeResultViewController() override;

    const std::shared_ptr<StudyGameResult>& result() const { return result_; }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void alertClickedButton(ui::AlertView& alert, int buttonIndex) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ChallengeResultViewController> self();
    void buildButtons(ui::View& root, double k, double top);
    void showChallenge();
    void hideHud();
    void challengeAction();
    void errorReviewAction();
    void exerciseAgainAction();
    void backAction();

    std::shared_ptr<StudyGameResult> result_;
    std::shared_ptr<ui::Label> totalScoreBig_, totalScoreSmall_, rightCount_, totalCount_, useTime_;
    std::shared_ptr<ui::Label> todayOrder_, todayOrderLabel_, challengeInfo_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Button> challenge_, errorReview_, exerciseAgain_, back_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
