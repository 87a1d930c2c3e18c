/*
 * Shows the figures of a finished round, uploads them and leads on to the next step. viewDidLoad
 * fills the labels from result_, so setResult has to come before the view loads. The shared
 * TwoMinutesInfo carries the round state: isConsolidate decides whether a round is uploaded, a
 * successful upload sets it, and the buttons for learning on or repeating clear or set it before
 * they leave the screen. A failed upload ends in an alert whose retry button sends the same result
 * again.
 */
#include "vocabulary/PracticeResultController.h"

#include "core/ReplyValue.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/StudyGameResult.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "vocabulary/ErrorProgressView.h"
#include "vocabulary/ErrorReviewViewController.h"
#include "vocabulary/ShouYeViewController.h"
#include "vocabulary/StartStudyViewController.h"
#include "vocabulary/VocabularyViews.h"

#include <cstdio>

namespace {

const ui::Color kText = ui::Color::rgb(51, 51, 51);

std::shared_ptr<TwoMinutesInfo> info() { return TwoMinutesInfo::sharedInstance(); }

// Whole minutes come from integer division and the seconds are what is left, cut and not rounded:
// 125999 ms gives m = 2 and 125 - 120 = 5, so "02:05". Hours are not split off; 6000000 ms reads
// "100:00".
std::string minutesAndSeconds(const std::string& milliseconds)
{
    const std::int64_t t = ReplyValue::integerOfText(milliseconds), m = t / 60000;
    char text[24];
    std::snprintf(text, sizeof text, "%.2d:%.2d", static_cast<int>(m), static_cast<int>(t / 1000 - 60 * m));
    return text;
}

} // namespace

PracticeResultController::PracticeResultController()
    : ui::ViewController(VocabularyViews::layoutName("PracticeResultController", "_ipad", "_4"))
{
}

PracticeResultController::~PracticeResultController() = default;

std::shared_ptr<PracticeResultController> PracticeResultController::self()
{
    return std::static_pointer_cast<PracticeResultController>(shared_from_this());
}

void PracticeResultController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, k = VocabularyViews::size(w / 320 * 0.8, w / 320);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    auto heading = VocabularyViews::label({0, VocabularyViews::size(50, 28), w, 30 * k}, "", 20 * k, kText);
    heading->setText("本轮学习结果");
    root->addSubview(heading);
    const double side = VocabularyViews::size(220, 110);
    errorProgress_ = std::make_shared<ErrorProgressView>(ui::Rect{(w - side) / 2, VocabularyViews::size(114, 74), side, side});
    root->addSubview(errorProgress_);
    // The four columns share the width less a margin of 10 * k on each side: w = 320 and k = 1
    // give 75 points each.
    const double rowTop = errorProgress_->frame().maxY() + 24 * k, column = (w - 20 * k) / 4;
    // Builds a caption with its value label beneath, and returns the value label because
    // viewDidLoad fills it later. The captures by reference hold since the lambda does not outlive
    // loadView.
    auto stat = [&](int i, const char* caption, const char* name) {
        auto title = VocabularyViews::label({10 * k + i * column, rowTop, column, 18 * k}, "", 12 * k,
                                            ui::Color::rgb(130, 130, 130));
        title->setText(caption);
        auto value = VocabularyViews::label({10 * k + i * column, rowTop + 18 * k, column, 26 * k}, name, 18 * k, kText);
        root->addSubview(title);
        root->addSubview(value);
        return value;
    };
    rightCountLabel_ = stat(0, "答对", "rightCountLabel");
    totalCountLabel_ = stat(1, "总数", "totalCountLabel");
    timeLabel_ = stat(2, "用时", "timeLabel");
    recentErrorRateLabel_ = stat(3, "十轮错误率", "recentErrorRateLabel");
    // Two buttons share a row: with w = 320 and k = 1 each is 130 wide, the left one from 20 to
    // 150 and the right one from 170 to 300.
    const double half = (w - 60 * k) / 2, top = rowTop + 64 * k, height = 42 * k;
    reviewButton_ = VocabularyViews::button({20 * k, top, half, height}, "reviewError", "错词回顾",
                                            ui::Color::rgb(255, 152, 0), 16 * k);
    consolidateButton_ = VocabularyViews::button({w / 2 + 10 * k, top, half, height}, "consolidateOnceAgain", "再巩固一遍",
                                                 ui::Color::rgb(30, 136, 229), 16 * k);
    continueButton_ = VocabularyViews::button({20 * k, top + height + 14 * k, half, height}, "continueToLearn", "继续学习",
                                              ui::Color::rgb(67, 160, 71), 16 * k);
    homeButton_ = VocabularyViews::button({w / 2 + 10 * k, top + height + 14 * k, half, height}, "backToHomepage",
                                          "返回首页", ui::Color::rgb(158, 158, 158), 16 * k);
    for (const auto& button : {reviewButton_, consolidateButton_, continueButton_, homeButton_}) root->addSubview(button);
    setView(root);
}

void PracticeResultController::viewDidLoad()
{
    reviewButton_->addTarget(ui::weakAction(self(), &PracticeResultController::reviewError), ui::TouchUpInside);
    continueButton_->addTarget(ui::weakAction(self(), &PracticeResultController::continueToLearn), ui::TouchUpInside);
    consolidateButton_->addTarget(ui::weakAction(self(), &PracticeResultController::consolidateOnceAgain),
                                  ui::TouchUpInside);
    homeButton_->addTarget(ui::weakAction(self(), &PracticeResultController::backToHomepage), ui::TouchUpInside);
    // Without a result from the caller an empty one stands in, so that the code below, the retry
    // and the wrong-word review can dereference result_.
    if (!result_) result_ = std::make_shared<StudyGameResult>();
    if (!info()->isConsolidate) RequestManager::sharedRequestManager()->getFinishGameResult(*result_);
    errorProgress_->setResult(*result_);
    // The result holds its counts as text, so both are parsed before the subtraction: "20" and "3"
    // show 17.
    rightCountLabel_->setText(std::to_string(ReplyValue::integerOfText(result_->totalCount) -
                                             ReplyValue::integerOfText(result_->errorCount)));
    totalCountLabel_->setText(result_->totalCount);
    timeLabel_->setText(minutesAndSeconds(result_->useTime));
    char rate[24];
    // tenError comes from the shared state and not from result_, and it is printed as a percentage
    // without scaling or decimals: 25 reads "25%".
    std::snprintf(rate, sizeof rate, "%.f%%", static_cast<double>(info()->tenError));
    recentErrorRateLabel_->setText(rate);
}

void PracticeResultController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    // Replies reach this screen only between appearing and disappearing; viewWillDisappear takes
    // the registration back.
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void PracticeResultController::viewWillDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

void PracticeResultController::requestTypeDidFinish(int type, const RequestObject&, const RequestObject&)
{
    // Keeps an uploaded round from being sent again: viewDidLoad uploads nothing while this flag
    // is set, and continueToLearn clears it for the next new round.
    if (type == kRequestTypeGetFinishGameResult) info()->isConsolidate = true;
}

void PracticeResultController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeGetFinishGameResult)
        VocabularyViews::alert("成绩上传失败", "取消", {"重试"}, kRetryAlertTag, self());
}

void PracticeResultController::alertClickedButton(ui::AlertView& alert, int buttonIndex)
{
    // Index 0 is the cancel button and 1 the first of the others, here the retry. The screen keeps
    // result_, so the retry sends the same figures.
    if (alert.tag() == kRetryAlertTag && buttonIndex == 1) RequestManager::sharedRequestManager()->getFinishGameResult(*result_);
}

void PracticeResultController::reviewError()
{
    VocabularyViews::push(*this, std::make_shared<ErrorReviewViewController>(1, result_->wrongWordIds));
}

// Resets the shared state to page 1 and exercise 0 before the pop, so that the start screen comes
// back to a fresh round. If no StartStudyViewController is on the stack, nothing is popped.
void PracticeResultController::continueToLearn()
{
    auto round = info();
    round->isContinueToLearn = true;
    round->isConsolidate = false;
    round->loadPageIndex = 1;
    round->exerciseIndex = 0;
    auto* navigation = navigationController();
    if (!navigation) return;
    if (auto* start = navigation->firstOfClass<StartStudyViewController>()) navigation->popToViewController(start, true);
}

// The flag has to be set before leaving: it keeps the repeated round from being uploaded when its
// own result screen loads.
void PracticeResultController::consolidateOnceAgain()
{
    info()->isContinueToLearn = false;
    info()->isConsolidate = true;
    VocabularyViews::pop(*this);
}

// Pops to the hub however many screens lie between, and leaves the shared round state as it is.
void PracticeResultController::backToHomepage()
{
    auto* navigation = navigationController();
    if (!navigation) return;
    if (auto* hub = navigation->firstOfClass<ShouYeViewController>()) navigation->popToViewController(hub, true);
}
