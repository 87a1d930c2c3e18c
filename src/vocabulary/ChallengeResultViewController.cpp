/*
 * Shows the outcome of one game round and gets it uploaded. viewDidLoad fills the labels from the
 * StudyGameResult and, unless the shared TwoMinutesInfo marks the run as isConsolidate, sends the
 * result under a HUD; the reply brings the rank of the day and takes the HUD down, while a failure
 * asks whether to send again. TwoMinutesInfo also decides whether the rank or a friend's challenge
 * fills the line under the score. Replies are received only between viewWillAppear and
 * viewWillDisappear, where the screen is registered with the request manager. The buttons lead on
 * to the friend picker, the wrong-word review, another round or the hub.
 */
#include "vocabulary/ChallengeResultViewController.h"

#include "core/ReplyValue.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/StudyGameResult.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/WeakAction.h"
#include "vocabulary/ChallengeFriendViewController.h"
#include "vocabulary/ErrorReviewViewController.h"
#include "vocabulary/ShouYeViewController.h"
#include "vocabulary/VocabularyReply.h"
#include "vocabulary/VocabularyViews.h"

#include <cstdio>

namespace {

const ui::Color kText = ui::Color::rgb(51, 51, 51);
const ui::Color kGrey = ui::Color::rgb(130, 130, 130);

std::shared_ptr<TwoMinutesInfo> info() { return TwoMinutesInfo::sharedInstance(); }

// Expects the bare name: "gameResult_win" becomes "gameResult_win_ipad.png" on a tablet and
// "gameResult_win.png" elsewhere.
ui::Image picture(const std::string& name)
{
    return ui::Image::named(name + (ScreenHelpers::isTablet() ? "_ipad.png" : ".png"));
}

// The first `what` in `text` coloured, counted in UTF-16 units as the label counts.
void colourFirst(ui::AttributedText& attributed, const std::string& text, const std::string& what, ui::Color color)
{
    // An empty `what` would be found at position 0, so it is treated as not found and nothing is
    // coloured.
    const std::size_t at = what.empty() ? std::string::npos : text.find(what);
    // find() counts bytes, and a Chinese character takes three of them in UTF-8 but one UTF-16
    // unit. In "小明挑战你的分数是:85" the score sits at byte 28, which becomes unit 10.
    if (at != std::string::npos)
        attributed.setColor(ui::utf16::length(text.substr(0, at)), ui::utf16::length(what), color);
}

} // namespace

// A null result is replaced by an empty one, because the other methods dereference result_ without
// checking it.
ChallengeResultViewController::ChallengeResultViewController(std::shared_ptr<StudyGameResult> result)
    : ui::ViewController(VocabularyViews::layoutName("ChallengeResultViewController")),
      result_(result ? std::move(result) : std::make_shared<StudyGameResult>())
{
}

ChallengeResultViewController::~ChallengeResultViewController() = default;

// Works only once a shared_ptr owns the controller, so it must not be called from the constructor.
std::shared_ptr<ChallengeResultViewController> ChallengeResultViewController::self()
{
    return std::static_pointer_cast<ChallengeResultViewController>(shared_from_this());
}

void ChallengeResultViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // Nearly all lengths below are multiples of k, the screen width over a base of 320. The first
    // value offered to size() is a fifth smaller than the second: at a width of 640 they are 1.6
    // and 2.
    const double w = screen.width, k = VocabularyViews::size(w / 320 * 0.8, w / 320);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 242, 245));
    const double top = VocabularyViews::size(50, 24), side = 90 * k;
    imageView_ = std::make_shared<ui::ImageView>(ui::Rect{(w - side) / 2, top, side, side}, picture("gameResult_win"));
    // The losing picture is stored as the highlighted image, so viewDidLoad chooses between the
    // two with setHighlighted alone.
    imageView_->setHighlightedImage(picture("gameResult_lose"));
    imageView_->setName("resultPicture");
    totalScoreBig_ = VocabularyViews::label({0, top + side + 4 * k, w, 56 * k}, "totalScoreBig", 48 * k, ui::Color::rgb(255, 152, 0));
    totalScoreBig_->setFont(ui::Font::boldSystem(48 * k));
    challengeInfo_ = VocabularyViews::label({10 * k, totalScoreBig_->frame().maxY(), w - 20 * k, 24 * k}, "challengeInfo", 14 * k, kText);
    challengeInfo_->setAdjustsFontSizeToFitWidth(true);
    // The rank caption and its value meet at the middle of the screen, on the same row as
    // challengeInfo_. The two must not be visible together; both rank labels start hidden and
    // viewDidLoad settles which side shows.
    todayOrderLabel_ = VocabularyViews::label({w / 2 - 80 * k, totalScoreBig_->frame().maxY(), 80 * k, 24 * k}, "", 14 * k, kGrey);
    todayOrderLabel_->setText("今日排名");
    todayOrder_ = VocabularyViews::label({w / 2, totalScoreBig_->frame().maxY(), 80 * k, 24 * k}, "todayOrder", 18 * k,
                                         ui::Color::rgb(229, 57, 53));
    todayOrder_->setText("--");
    todayOrder_->setHidden(true);
    todayOrderLabel_->setHidden(true);
    const double rowTop = challengeInfo_->frame().maxY() + 16 * k, column = (w - 20 * k) / 4;
    // Builds one quarter of the statistics row and returns just the value label, since the caption
    // never changes. With w = 320 and k = 1 a column is 75 wide, so the four start at 10, 85, 160
    // and 235.
    auto stat = [&](int i, const char* caption, const char* name) {
        auto title = VocabularyViews::label({10 * k + i * column, rowTop, column, 18 * k}, "", 12 * k, kGrey);
        title->setText(caption);
        auto value = VocabularyViews::label({10 * k + i * column, rowTop + 18 * k, column, 26 * k}, name, 18 * k, kText);
        root->addSubview(title);
        root->addSubview(value);
        return value;
    };
    totalScoreSmall_ = stat(0, "得分", "totalScoreSmall");
    rightCount_ = stat(1, "答对", "rightCount");
    totalCount_ = stat(2, "答题数", "totalCount");
    useTime_ = stat(3, "用时", "useTime");
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{imageView_, totalScoreBig_, challengeInfo_,
                                                                              todayOrderLabel_, todayOrder_})
        root->addSubview(view);
    // The root is passed in because setView has not run yet.
    buildButtons(*root, k, rowTop + 64 * k);
    setView(root);
}

void ChallengeResultViewController::buildButtons(ui::View& root, double k, double top)
{
    // Two equal buttons per row, with 20k at both edges and between them. With w = 320 and k = 1
    // half is 130, so they span 20 to 150 and 170 to 300.
    const double w = root.bounds().size.width, half = (w - 60 * k) / 2, height = 42 * k;
    challenge_ = VocabularyViews::button({20 * k, top, half, height}, "challenge", "挑战好友", ui::Color::rgb(255, 39, 126), 16 * k);
    errorReview_ = VocabularyViews::button({w / 2 + 10 * k, top, half, height}, "errorReview", "错词回顾",
                                           ui::Color::rgb(255, 152, 0), 16 * k);
    exerciseAgain_ = VocabularyViews::button({20 * k, top + height + 14 * k, half, height}, "exerciseAgain", "再玩一次",
                                             ui::Color::rgb(67, 160, 71), 16 * k);
    back_ = VocabularyViews::button({w / 2 + 10 * k, top + height + 14 * k, half, height}, "back", "返回首页",
                                    ui::Color::rgb(158, 158, 158), 16 * k);
    for (const auto& button : {challenge_, errorReview_, exerciseAgain_, back_}) root.addSubview(button);
}

void ChallengeResultViewController::viewDidLoad()
{
    challenge_->addTarget(ui::weakAction(self(), &ChallengeResultViewController::challengeAction), ui::TouchUpInside);
    errorReview_->addTarget(ui::weakAction(self(), &ChallengeResultViewController::errorReviewAction),
                            ui::TouchUpInside);
    exerciseAgain_->addTarget(ui::weakAction(self(), &ChallengeResultViewController::exerciseAgainAction),
                              ui::TouchUpInside);
    back_->addTarget(ui::weakAction(self(), &ChallengeResultViewController::backAction), ui::TouchUpInside);
    // exerciseAgainAction sets isConsolidate, so a round ending with that flag still set is not
    // sent. hud_ then stays null, which hideHud accepts, and the rank keeps the "--" from
    // loadView.
    if (!info()->isConsolidate) {
        hud_ = ui::ProgressHUD::show(&view());
        hud_->setLabelText("正在上传成绩");
        RequestManager::sharedRequestManager()->getFinishGameResult(*result_);
    }
    // The scores are texts and are compared as numbers, since "90" would sort after "100". A tie
    // counts as lost: 300 against 300 shows the losing picture, 301 the winning one.
    imageView_->setHighlighted(ReplyValue::integerOfText(result_->score) <= ReplyValue::integerOfText(result_->avgScore));
    totalScoreBig_->setText(result_->score);
    totalScoreSmall_->setText(result_->score);
    // The result carries no right count, so it is derived: 20 answered with 3 errors gives 17.
    rightCount_->setText(std::to_string(ReplyValue::integerOfText(result_->totalCount) -
                                        ReplyValue::integerOfText(result_->errorCount)));
    totalCount_->setText(result_->totalCount);
    // useTime is in milliseconds, and fractions of a second are dropped: 65500 gives 1 minute and
    // 5 seconds, shown as "1:05".
    const std::int64_t t = ReplyValue::integerOfText(result_->useTime);
    char time[24];
    std::snprintf(time, sizeof time, "%d:%02d", static_cast<int>(t / 60000), static_cast<int>((t / 1000) % 60));
    useTime_->setText(time);
    // A challenge run returns here with the rank labels still hidden; an own game hides the
    // challenge line and shows the rank in its place.
    if (info()->currentMode == TwoMinutesInfo::TwoMinutesModeChallenge) {
        showChallenge();
        return;
    }
    challengeInfo_->setHidden(true);
    todayOrder_->setHidden(false);
    todayOrderLabel_->setHidden(false);
}

// Needs info()->challenge to be set, as it is dereferenced unchecked; viewDidLoad calls this in
// challenge mode only.
void ChallengeResultViewController::showChallenge()
{
    exerciseAgain_->setHidden(true);
    ui::Rect frame = errorReview_->frame();
    frame.origin.x = (view().bounds().size.width - frame.size.width) / 2;
    errorReview_->setFrame(frame);
    const Challenge& challenge = *info()->challenge;
    const std::string text = ScreenHelpers::filled("%@挑战你的分数是:%@", {challenge.realname, challenge.score});
    ui::AttributedText attributed(text);
    // Both colourings search the same text the attributed string was built from, so their offsets
    // fit it.
    colourFirst(attributed, text, challenge.realname, ui::Color::rgb(0, 160, 220));
    colourFirst(attributed, text, challenge.score, ui::Color::rgb(255, 0, 0));
    challengeInfo_->setAttributedText(attributed);
    challengeInfo_->setHidden(false);
}

void ChallengeResultViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void ChallengeResultViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

void ChallengeResultViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeGetFinishGameResult) return;
    // A reply that is not a JSON object leaves the rank as it was, but the HUD below still goes.
    if (const nlohmann::json* reply = result.json(); reply && reply->is_object())
        todayOrder_->setText(VocabularyReply::text(*reply, "mostTop"));
    hideHud();
}

// The HUD stays up behind the alert: a retry goes on under it, and alertClickedButton removes it
// for any other answer.
void ChallengeResultViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeGetFinishGameResult)
        VocabularyViews::alert("成绩上传失败", "取消", {"重试"}, kRetryAlertTag, self());
}

void ChallengeResultViewController::alertClickedButton(ui::AlertView& alert, int buttonIndex)
{
    // Index 1 is "重试". The no-result alert reports here too, but its own tag keeps it from
    // triggering an upload.
    if (alert.tag() == kRetryAlertTag && buttonIndex == 1) {
        RequestManager::sharedRequestManager()->getFinishGameResult(*result_);
        return;
    }
    hideHud();
}

// May be called with no HUD up or twice in a row, as the reset pointer makes the next call do
// nothing.
void ChallengeResultViewController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

void ChallengeResultViewController::challengeAction()
{
    // The friend picker opens only when there is an msid to challenge with; otherwise the hint
    // explains why not.
    if (info()->msid.empty()) {
        VocabularyViews::alert(ChallengeFriendViewController::kNoResultHint, "取消", {}, kNoResultAlertTag, self());
        return;
    }
    VocabularyViews::push(*this, std::make_shared<ChallengeFriendViewController>());
}

void ChallengeResultViewController::errorReviewAction()
{
    // Type 1 makes the review load exactly these ids; an empty list brings up its empty state
    // without a request.
    VocabularyViews::push(*this, std::make_shared<ErrorReviewViewController>(1, result_->wrongWordIds));
}

void ChallengeResultViewController::exerciseAgainAction()
{
    // The flags are set before the pop, so they already hold when the screen below comes back.
    info()->isConsolidate = true;
    info()->isContinueToLearn = false;
    VocabularyViews::pop(*this);
}

void ChallengeResultViewController::backAction()
{
    auto* navigation = navigationController();
    if (!navigation) return;
    // Goes back to the last hub on the stack, however many screens lie between; without a hub
    // nothing happens.
    if (auto* hub = navigation->lastOfClass<ShouYeViewController>()) navigation->popToViewController(hub, true);
}
