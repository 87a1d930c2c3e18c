#include "messaging/chat/ChatChallengeBubbleView.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "messaging/chat/ChallengePayload.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "platform/ui/ImageCache.h"

namespace {

constexpr double kPanelWidth = 230, kPanelHeight = 185.5, kHead = 62;
constexpr double kLeftColumn = 22, kRightColumn = kPanelWidth - 22 - kHead;
const char* const kYou = "你";

std::string accountUserName()
{
    const auto source = DataSource::sharedDataSource();
    return source && source->appInfo() ? source->appInfo()->userName : std::string();
}

} // namespace

ChatChallengeBubbleView::ChatChallengeBubbleView()
{
    setFrame({0, 0, kWidth, kHeight});
    build();
}

std::shared_ptr<ui::Label> ChatChallengeBubbleView::addLabel(const char* name, ui::Rect frame, ui::Font font, ui::Color colour)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setName(name);
    label->setFont(std::move(font));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    backGroundView_->addSubview(label);
    return label;
}

std::shared_ptr<ui::ImageView> ChatChallengeBubbleView::addHead(const char* name, double x)
{
    auto head = std::make_shared<ui::ImageView>(ui::Rect{x, 52, kHead, kHead});
    head->setName(name);
    head->layer().borderWidth = 1;
    head->layer().borderColor = ui::Color::white(0.85);
    head->layer().cornerRadius = kHead / 2;
    head->layer().masksToBounds = true;
    backGroundView_->addSubview(head);
    return head;
}

std::shared_ptr<ui::Button> ChatChallengeBubbleView::addButton(const char* title, const char* colour, double x,
                                                               void (ChatChallengeBubbleView::*action)())
{
    auto button = std::make_shared<ui::Button>(ui::Rect{x, kPanelHeight - 40, 96, 32});
    button->setName(title);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::system(16));
    button->setBackgroundColor(ui::Color::hex(colour));
    button->layer().cornerRadius = 4;
    button->addTarget([this, action](ui::Control&) { (this->*action)(); }, ui::TouchUpInside);
    backGroundView_->addSubview(button);
    return button;
}

void ChatChallengeBubbleView::build()
{
    backImageView().setHidden(true);
    backGroundView_ = std::make_shared<ui::View>(ui::Rect{kPanelLeft, 2, kPanelWidth, kPanelHeight});
    backGroundView_->setName("backGroundView");
    backGroundView_->setBackgroundColor(ui::Color::whiteColor());
    backGroundView_->layer().cornerRadius = 4;
    addSubview(backGroundView_);
    titleLabel_ = addLabel("titleLabel", {6, 4, kPanelWidth - 12, 22}, ui::Font::system(15), ui::Color::black());
    challengeNameLabel_ = addLabel("challengeNameLabel", {6, 26, kPanelWidth - 12, 20}, ui::Font::system(15), ui::Color::blue());
    initiatorHeadImageView_ = addHead("initiatorHeadImageView", kLeftColumn);
    challengerHeadImageView_ = addHead("challengerHeadImageView", kRightColumn);
    const ui::Font nameFont = ui::Font::named("STHeitiTC-Medium", 17);
    initiatorNameLabel_ = addLabel("initiatorNameLabel", {kLeftColumn - 14, 116, kHead + 28, 22}, nameFont, ui::Color::black());
    challengerNameLabel_ = addLabel("challengerNameLabel", {kRightColumn - 14, 116, kHead + 28, 22}, nameFont, ui::Color::black());
    for (auto* name : {initiatorNameLabel_.get(), challengerNameLabel_.get()}) name->setAdjustsFontSizeToFitWidth(true);
    initiatorScorelabel_ = addLabel("initiatorScorelabel", {kLeftColumn - 14, 30, kHead + 28, 22}, nameFont, ui::Color::red());
    challengerScoreLabel_ = addLabel("challengerScoreLabel", {kRightColumn - 14, 30, kHead + 28, 22}, nameFont, ui::Color::red());
    middleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{kPanelWidth / 2 - 22.5, 60, 45, 45});
    middleImageView_->setName("middleImageView");
    backGroundView_->addSubview(middleImageView_);
    beginChallengeButton_ = addButton("开始挑战", "#3394ff", 12, &ChatChallengeBubbleView::beginChallengeAction);
    refuseChallengeButton_ = addButton("拒绝挑战", "#feb535", kPanelWidth - 108, &ChatChallengeBubbleView::refuseChallengeAction);
    refusedLable_ = addLabel("refusedLable", {12, kPanelHeight - 40, kPanelWidth - 24, 32}, ui::Font::system(16), ui::Color::gray());
    refusedLable_->setHidden(true);
    for (double x : {kLeftColumn + kHead - 28, kRightColumn + kHead - 28}) {
        auto mark = std::make_shared<ui::ImageView>(ui::Rect{x, 40, 40, 40}, ui::Image::named("challenge_win_icon.png"));
        backGroundView_->addSubview(mark);
        (x < kPanelWidth / 2 ? leftWinImageView_ : rightWinImageView_) = mark;
    }
    leftWinImageView_->setName("leftWinImageView");
    rightWinImageView_->setName("rightWinImageView");
}

void ChatChallengeBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    ChatBubbleBaseView::setModel(model);
    backImageView().setHidden(true);
    if (!model || !model->message.ext.is_object()) return;
    backGroundView_->setBackgroundColor(ui::Color::whiteColor());
    if (const auto payload = ChallengePayload::parse(model->message.ext)) fill(*payload);
}

void ChatChallengeBubbleView::fill(const nlohmann::json& payload)
{
    Names names{ReplyValue::text(payload, "fromName"), ReplyValue::text(payload, "toName"), {}, {}};
    const std::string account = accountUserName();
    names.shownSender = account == names.sender ? kYou : names.sender;
    names.shownReceiver = account != names.sender && names.receiver == account ? kYou : names.receiver;
    titleLabel_->setText(ScreenHelpers::filled("%@向%@发起挑战", {names.shownSender, names.shownReceiver}));
    challengeNameLabel_->setText(ReplyValue::text(payload, "bookName"));
    initiatorNameLabel_->setText(names.sender);
    const auto placeholder = ui::Image::named("sideView_placeholderImage.png");
    ui::ImageCache::shared().setImage(*initiatorHeadImageView_, ReplyValue::text(payload, "fromHeadUrl"), placeholder);
    challengerNameLabel_->setText(names.receiver);
    ui::ImageCache::shared().setImage(*challengerHeadImageView_, ReplyValue::text(payload, "toHeadUrl"), placeholder);
    const std::int64_t result = ReplyValue::integer(payload, "result");
    for (ui::View* hidden : {static_cast<ui::View*>(initiatorScorelabel_.get()), static_cast<ui::View*>(challengerScoreLabel_.get()),
                             static_cast<ui::View*>(leftWinImageView_.get()), static_cast<ui::View*>(rightWinImageView_.get())})
        hidden->setHidden(true);
    backGroundView_->setFrame({kPanelLeft, 2, kPanelWidth, kPanelHeight});
    if (result == -2)
        showWaiting();
    else if (result == -3 || result == 3)
        showRefused(names, result == 3);
    else
        showFinished(payload, names, result);
}

void ChatChallengeBubbleView::showWaiting()
{
    beginChallengeButton_->setHidden(false);
    refuseChallengeButton_->setHidden(false);
    refusedLable_->setHidden(true);
    middleImageView_->setImage(ui::Image::named("challenge_vs_icon.png"));
}

void ChatChallengeBubbleView::showRefused(const Names& names, bool byThePupil)
{
    titleLabel_->setText(ScreenHelpers::filled("%@拒绝了%@的挑战", {names.shownReceiver, names.shownSender}));
    if (byThePupil) {
        backGroundView_->setBackgroundColor(ui::Color::clear());
        backGroundView_->setFrame({kPanelLeft - 4, 2, kPanelWidth, kPanelHeight});
    }
    beginChallengeButton_->setHidden(true);
    refuseChallengeButton_->setHidden(true);
    refusedLable_->setHidden(false);
    refusedLable_->setText("已拒绝");
    middleImageView_->setImage(ui::Image::named("challenge_refuse_icon.png"));
}

void ChatChallengeBubbleView::showFinished(const nlohmann::json& payload, const Names& names, std::int64_t result)
{
    if (names.shownReceiver == kYou) backGroundView_->setFrame({kPanelLeft - 4, 2, kPanelWidth, kPanelHeight});
    initiatorScorelabel_->setHidden(false);
    challengerScoreLabel_->setHidden(false);
    const std::int64_t toScore = ReplyValue::integer(payload, "toScore"), fromScore = ReplyValue::integer(payload, "fromScore");
    bool rightWins = result != 0;
    if (toScore != fromScore) rightWins = toScore > fromScore;
    rightWinImageView_->setHidden(!rightWins);
    leftWinImageView_->setHidden(rightWins);
    titleLabel_->setText(rightWins ? ScreenHelpers::filled("%@打败了%@", {names.shownReceiver, names.shownSender})
                                   : ScreenHelpers::filled("%@打败了%@", {names.shownSender, names.shownReceiver}));
    challengerScoreLabel_->setText(std::to_string(toScore) + "分");
    initiatorScorelabel_->setText(std::to_string(fromScore) + "分");
    beginChallengeButton_->setHidden(true);
    refuseChallengeButton_->setHidden(true);
    refusedLable_->setHidden(false);
    refusedLable_->setText("已完成");
    middleImageView_->setImage(ui::Image::named("challenge_vs_icon.png"));
}

void ChatChallengeBubbleView::beginChallengeAction() { raise(kRouterEvenPKBubbleBeginChallengeEventName); }
void ChatChallengeBubbleView::refuseChallengeAction() { raise(kRouterEvenPKBubbleRefuseChallengeEventName); }
void ChatChallengeBubbleView::checkInChallengeAction() { raise(kRouterEvenPKBubbleCheckInChallengeEventName); }
