/*
 * Prepares a game round by showing the current word list and fetching the score to beat.
 * viewDidLoad asks for the target and puts up a HUD; reply and failure both end in showTarget,
 * which stores the score, displays it and removes the HUD. startGame then hands the stored score
 * to a new StudyWordsController and pushes it. The screen is registered for replies from
 * viewWillAppear until viewDidDisappear.
 */
#include "vocabulary/ChallengeViewController.h"

#include "core/BackButton.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "vocabulary/StudyWordsController.h"
#include "vocabulary/VocabularyReply.h"
#include "vocabulary/VocabularyViews.h"

ChallengeViewController::ChallengeViewController()
    : ui::ViewController(VocabularyViews::layoutName("ChallengeViewController", "_ipad", "_4"))
{
}

ChallengeViewController::~ChallengeViewController() = default;

std::shared_ptr<ChallengeViewController> ChallengeViewController::self()
{
    return std::static_pointer_cast<ChallengeViewController>(shared_from_this());
}

void ChallengeViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // Positions, sizes and fonts are written for a width of 320 and multiplied by k. At 640 wide k
    // is 2, so the 20k margin is 40 and the start button is 480 wide.
    const double k = screen.width / 320, w = screen.width;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 242, 245));
    auto listTitle = VocabularyViews::label({20 * k, 30 * k, w - 40 * k, 20 * k}, "", 14 * k, ui::Color::rgb(130, 130, 130));
    listTitle->setText("词表");
    bookNameLabel_ = VocabularyViews::label({20 * k, 52 * k, w - 40 * k, 30 * k}, "bookNameLabel", 20 * k,
                                            ui::Color::rgb(51, 51, 51));
    bookNameLabel_->setAdjustsFontSizeToFitWidth(true);
    auto targetTitle = VocabularyViews::label({20 * k, 110 * k, w - 40 * k, 20 * k}, "", 14 * k, ui::Color::rgb(130, 130, 130));
    targetTitle->setText("目标分数");
    targetScoreLabel_ = VocabularyViews::label({20 * k, 134 * k, w - 40 * k, 60 * k}, "targetScoreLabel", 48 * k,
                                               ui::Color::rgb(255, 152, 0));
    targetScoreLabel_->setFont(ui::Font::boldSystem(48 * k));
    auto hint = VocabularyViews::label({20 * k, 200 * k, w - 40 * k, 40 * k}, "", 13 * k, ui::Color::rgb(130, 130, 130));
    hint->setText("两分钟内答对单词得分，超过目标分数即为胜利");
    hint->setNumberOfLines(2);
    startButton_ = VocabularyViews::button({40 * k, 260 * k, w - 80 * k, 48 * k}, "startButton", "开始游戏",
                                           ui::Color::rgb(255, 152, 0), 18 * k);
    // The element type is spelled out because labels and a button have different pointer types,
    // from which the loop could not deduce a common one.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{listTitle, bookNameLabel_, targetTitle,
                                                                              targetScoreLabel_, hint, startButton_})
        root->addSubview(view);
    setView(root);
}

void ChallengeViewController::viewDidLoad()
{
    setTitle("游戏");
    BackButton::install(*this);
    startButton_->addTarget(ui::weakAction(self(), &ChallengeViewController::startGame), ui::TouchUpInside);
    // Read once when the view loads, so a list chosen later does not show on this instance.
    bookNameLabel_->setText(TwoMinutesInfo::sharedInstance()->currentWordList);
    RequestManager::sharedRequestManager()->getTargetScore();
    hud_ = ui::ProgressHUD::show(&view());
}

void ChallengeViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    RequestManager::sharedRequestManager()->addDelegate(self());
}

// Unregisters only after the screen has gone, so a reply during the transition is still taken.
void ChallengeViewController::viewDidDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

// The text is set from targetScore_ because `score` is empty-handed after the move. The HUD
// pointer is reset so that a further call does not hide it again.
void ChallengeViewController::showTarget(std::string score)
{
    targetScore_ = std::move(score);
    targetScoreLabel_->setText(targetScore_);
    if (hud_) hud_->hide(true);
    hud_.reset();
}

void ChallengeViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type == kRequestTypeGetTargetScore) showTarget(VocabularyReply::text(VocabularyReply::first(result), "score"));
}

void ChallengeViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    // A failed request still yields a target, so the round can be started without the server's
    // score.
    if (type == kRequestTypeGetTargetScore) showTarget(kFallbackTarget);
}

void ChallengeViewController::startGame()
{
    // Words left from an earlier round are dropped before page "1" is requested; clearing
    // afterwards could discard new ones.
    TwoMinutesInfo::sharedInstance()->wordsArray.clear();
    RequestManager::sharedRequestManager()->loadGameWordWithPage("1", "");
    auto round = std::make_shared<StudyWordsController>();
    // The target is handed over before the push, so the round already has it when its view loads.
    round->setTargetScore(targetScore_);
    VocabularyViews::push(*this, round);
}
