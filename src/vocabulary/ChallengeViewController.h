#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The game start screen: the chosen word list and the target score the server sets for it (request 58; "300"
// when that fails), and the start of a game round against that target.
class ChallengeViewController : public ui::ViewController, public RequestManagerDelegate {
public:
    static constexpr const char* kFallbackTarget = "300";

    ChallengeViewController();
    ~ChallengeViewController() override;

    const std::string& targetScore() const { return targetScore_; }
    ui::Label& targetScoreLabel() { return view(), *targetScoreLabel_; }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<ChallengeViewController> self();
    void showTarget(std::string score);
    void startGame();

    std::string targetScore_;
    std::shared_ptr<ui::Label> bookNameLabel_, targetScoreLabel_;
    std::shared_ptr<ui::Button> startButton_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
