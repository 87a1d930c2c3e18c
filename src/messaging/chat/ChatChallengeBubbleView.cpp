/*
 * Shows a challenge between two pupils as a fixed-size card, the initiator on the left and the
 * challenged pupil on the right. The constructor builds every view once; setModel then only
 * changes texts, pictures, visibility and the panel's place. fill first puts the shared parts into
 * a neutral state and then hands over to one of three methods, for waiting, refused or finished
 * challenges. Cards can be given one model after another, so whatever one state changes must be
 * set back by setModel, by fill or by the other states.
 */
#include "messaging/chat/ChatChallengeBubbleView.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "messaging/chat/ChallengePayload.h"
#include "messaging/chat/ChatRouterEvents.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/KitTypeSizes.h"

namespace {

// The card's measures on the current device: the phone's as drawn, the tablet's in its larger type.
struct CardLayout {
    // cardLayout fills these fields by position and they are all doubles, so a field added or
    // moved here without the same change there still compiles and shifts the later measures.
    double panelWidth, panelHeight;
    double head, headInset, headTop;               // the head pictures: side, inset from the panel's sides, top
    double textInset, titleTop, titleLine, bookTop, bookLine, titleFont;
    double nameSpread, nameTop, nameLine, scoreTop, nameFont;
    double middle, middleTop, mark, markInset, markTop;
    double buttonInset, buttonBottom, buttonWidth, buttonHeight, buttonFont;

    double leftColumn() const { return headInset; }
    // Mirrors the left column: on a phone 230 - 22 - 62 = 146, which leaves 22 points to the right
    // of the head as well.
    double rightColumn() const { return panelWidth - headInset - head; }
};

CardLayout cardLayout()
{
    using ui::KitTypeSizes;
    return {KitTypeSizes::pick(230, 326),  KitTypeSizes::pick(185.5, 262), KitTypeSizes::pick(62, 86),
            KitTypeSizes::pick(22, 32),    KitTypeSizes::pick(52, 76),     KitTypeSizes::pick(6, 8),
            KitTypeSizes::pick(4, 6),      KitTypeSizes::pick(22, 30),     KitTypeSizes::pick(26, 38),
            KitTypeSizes::pick(20, 28),    KitTypeSizes::pick(15, 21),     KitTypeSizes::pick(14, 20),
            KitTypeSizes::pick(116, 170),  KitTypeSizes::pick(22, 30),     KitTypeSizes::pick(30, 42),
            KitTypeSizes::pick(17, 23),    KitTypeSizes::pick(45, 62),     KitTypeSizes::pick(60, 88),
            KitTypeSizes::pick(40, 56),    KitTypeSizes::pick(28, 39),     KitTypeSizes::pick(40, 58),
            KitTypeSizes::pick(12, 16),    KitTypeSizes::pick(40, 56),     KitTypeSizes::pick(96, 134),
            KitTypeSizes::pick(32, 44),    KitTypeSizes::pick(16, 22)};
}

// A picture of the card at `side`: drawn at its own size on a phone, at the larger side on a tablet.
ui::Image cardPicture(const char* name, double side)
{
    const double drawn = ui::KitTypeSizes::pick(0, side);
    return ui::Image::named(name, {drawn, drawn});
}

const char* const kYou = "你";

std::string accountUserName()
{
    // With no data source or app info the name is empty, so a pupil who has a name is then shown
    // by it and not as "你".
    const auto source = DataSource::sharedDataSource();
    return source && source->appInfo() ? source->appInfo()->userName : std::string();
}

} // namespace

ui::Size ChatChallengeBubbleView::cardSize() { return {ui::KitTypeSizes::pick(241, 340), ui::KitTypeSizes::pick(191, 270)}; }

ChatChallengeBubbleView::ChatChallengeBubbleView()
{
    const ui::Size size = cardSize();
    setFrame({0, 0, size.width, size.height});
    build();
}

std::shared_ptr<ui::Label> ChatChallengeBubbleView::addLabel(const char* name, ui::Rect frame, ui::Font font, ui::Color colour)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setName(name);
    label->setFont(std::move(font));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    // The label goes into the panel, not into the bubble, so backGroundView_ must exist before
    // this is called; addHead and addButton need the same. Being inside the panel, the parts move
    // along when panelAt shifts it.
    backGroundView_->addSubview(label);
    return label;
}

std::shared_ptr<ui::ImageView> ChatChallengeBubbleView::addHead(const char* name, double x)
{
    const CardLayout l = cardLayout();
    auto head = std::make_shared<ui::ImageView>(ui::Rect{x, l.headTop, l.head, l.head});
    head->setName(name);
    head->layer().borderWidth = 1;
    head->layer().borderColor = ui::Color::white(0.85);
    // Half the side as radius makes the head a circle, and masksToBounds is what cuts the square
    // picture to it.
    head->layer().cornerRadius = l.head / 2;
    head->layer().masksToBounds = true;
    backGroundView_->addSubview(head);
    return head;
}

std::shared_ptr<ui::Button> ChatChallengeBubbleView::addButton(const char* title, const char* colour, double x,
                                                               void (ChatChallengeBubbleView::*action)())
{
    const CardLayout l = cardLayout();
    // The top is measured from the panel's lower edge: on a phone 185.5 - 40 = 145.5, so a 32
    // point button ends 8 points above that edge.
    auto button = std::make_shared<ui::Button>(ui::Rect{x, l.panelHeight - l.buttonBottom, l.buttonWidth, l.buttonHeight});
    button->setName(title);
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::system(l.buttonFont));
    button->setBackgroundColor(ui::Color::hex(colour));
    button->layer().cornerRadius = 4;
    button->addTarget([this, action](ui::Control&) { (this->*action)(); }, ui::TouchUpInside);
    backGroundView_->addSubview(button);
    return button;
}

void ChatChallengeBubbleView::build()
{
    const CardLayout l = cardLayout();
    const double width = l.panelWidth, left = l.leftColumn(), right = l.rightColumn();
    // The card draws its own panel, so the stretched bubble picture of the base class is kept out
    // of sight.
    backImageView().setHidden(true);
    backGroundView_ = std::make_shared<ui::View>(ui::Rect{kPanelLeft, 2, width, l.panelHeight});
    backGroundView_->setName("backGroundView");
    backGroundView_->setBackgroundColor(ui::Color::whiteColor());
    backGroundView_->layer().cornerRadius = 4;
    addSubview(backGroundView_);
    const ui::Font titleFont = ui::Font::system(l.titleFont);
    titleLabel_ = addLabel("titleLabel", {l.textInset, l.titleTop, width - 2 * l.textInset, l.titleLine}, titleFont, ui::Color::black());
    challengeNameLabel_ =
        addLabel("challengeNameLabel", {l.textInset, l.bookTop, width - 2 * l.textInset, l.bookLine}, titleFont, ui::Color::blue());
    initiatorHeadImageView_ = addHead("initiatorHeadImageView", left);
    challengerHeadImageView_ = addHead("challengerHeadImageView", right);
    const ui::Font nameFont = ui::Font::named("STHeitiTC-Medium", l.nameFont);
    // Names and scores may run past the head by nameSpread on both sides: on a phone 62 + 2 * 14 =
    // 90 points wide, starting 14 points left of the head so that they stay centred on it.
    const double nameWidth = l.head + 2 * l.nameSpread;
    initiatorNameLabel_ = addLabel("initiatorNameLabel", {left - l.nameSpread, l.nameTop, nameWidth, l.nameLine}, nameFont, ui::Color::black());
    challengerNameLabel_ = addLabel("challengerNameLabel", {right - l.nameSpread, l.nameTop, nameWidth, l.nameLine}, nameFont, ui::Color::black());
    for (auto* name : {initiatorNameLabel_.get(), challengerNameLabel_.get()}) name->setAdjustsFontSizeToFitWidth(true);
    initiatorScorelabel_ = addLabel("initiatorScorelabel", {left - l.nameSpread, l.scoreTop, nameWidth, l.nameLine}, nameFont, ui::Color::red());
    challengerScoreLabel_ = addLabel("challengerScoreLabel", {right - l.nameSpread, l.scoreTop, nameWidth, l.nameLine}, nameFont, ui::Color::red());
    middleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{width / 2 - l.middle / 2, l.middleTop, l.middle, l.middle});
    middleImageView_->setName("middleImageView");
    backGroundView_->addSubview(middleImageView_);
    beginChallengeButton_ = addButton("开始挑战", "#3394ff", l.buttonInset, &ChatChallengeBubbleView::beginChallengeAction);
    refuseChallengeButton_ =
        addButton("拒绝挑战", "#feb535", width - l.buttonInset - l.buttonWidth, &ChatChallengeBubbleView::refuseChallengeAction);
    // Takes the same strip as the two buttons, from the left one's start to the right one's end.
    // Each state therefore has to show either the buttons or this label, and hide the other.
    refusedLable_ = addLabel("refusedLable", {l.buttonInset, l.panelHeight - l.buttonBottom, width - 2 * l.buttonInset, l.buttonHeight},
                             ui::Font::system(l.buttonFont), ui::Color::gray());
    refusedLable_->setHidden(true);
    // On a phone the marks start at 22 + 62 - 28 = 56 and 146 + 62 - 28 = 180. The panel's middle,
    // 115, tells below which field each one belongs to. They are added after the heads so that
    // they lie over their edges.
    for (double x : {left + l.head - l.markInset, right + l.head - l.markInset}) {
        auto mark = std::make_shared<ui::ImageView>(ui::Rect{x, l.markTop, l.mark, l.mark}, cardPicture("challenge_win_icon.png", l.mark));
        backGroundView_->addSubview(mark);
        (x < width / 2 ? leftWinImageView_ : rightWinImageView_) = mark;
    }
    leftWinImageView_->setName("leftWinImageView");
    rightWinImageView_->setName("rightWinImageView");
}

void ChatChallengeBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    ChatBubbleBaseView::setModel(model);
    backImageView().setHidden(true);
    if (!model || !model->message.ext.is_object()) return;
    // A challenge refused by the pupil leaves the panel clear, so the white has to come back
    // before the next payload is shown.
    backGroundView_->setBackgroundColor(ui::Color::whiteColor());
    if (const auto payload = ChallengePayload::parse(model->message.ext)) fill(*payload);
}

void ChatChallengeBubbleView::fill(const nlohmann::json& payload)
{
    // The first two names are the payload's own and go under the heads; the shown ones are for the
    // title and may become "你".
    Names names{ReplyValue::text(payload, "fromName"), ReplyValue::text(payload, "toName"), {}, {}};
    const std::string account = accountUserName();
    names.shownSender = account == names.sender ? kYou : names.sender;
    // At most one side becomes "你", and the sender comes first: if both names equal the account's,
    // only the sender is replaced. For account A, sender B and receiver A the title reads
    // "B向你发起挑战".
    names.shownReceiver = account != names.sender && names.receiver == account ? kYou : names.receiver;
    // This wording stays only while the challenge waits; the refused and finished states write
    // their own title over it, so it must be set before they run.
    titleLabel_->setText(ScreenHelpers::filled("%@向%@发起挑战", {names.shownSender, names.shownReceiver}));
    challengeNameLabel_->setText(ReplyValue::text(payload, "bookName"));
    initiatorNameLabel_->setText(names.sender);
    const auto placeholder = ui::Image::named("sideView_placeholderImage.png");
    ui::ImageCache::shared().setImage(*initiatorHeadImageView_, ReplyValue::text(payload, "fromHeadUrl"), placeholder);
    challengerNameLabel_->setText(names.receiver);
    ui::ImageCache::shared().setImage(*challengerHeadImageView_, ReplyValue::text(payload, "toHeadUrl"), placeholder);
    const std::int64_t result = ReplyValue::integer(payload, "result");
    // Scores and winner's marks start hidden, and showFinished alone brings them back. Without
    // this a card that showed a finished challenge would keep them for a waiting or refused one.
    for (ui::View* hidden : {static_cast<ui::View*>(initiatorScorelabel_.get()), static_cast<ui::View*>(challengerScoreLabel_.get()),
                             static_cast<ui::View*>(leftWinImageView_.get()), static_cast<ui::View*>(rightWinImageView_.get())})
        hidden->setHidden(true);
    // Undoes the 4 point shift that an earlier refused or finished challenge may have left; it has
    // to come before the state methods, which may shift the panel again.
    panelAt(kPanelLeft);
    // -2 waits for an answer, and 3 and -3 are both refusals, with 3 the pupil's own. Any other
    // value, 0 included, is shown as finished.
    if (result == -2)
        showWaiting();
    else if (result == -3 || result == 3)
        showRefused(names, result == 3);
    else
        showFinished(payload, names, result);
}

void ChatChallengeBubbleView::panelAt(double left)
{
    const CardLayout l = cardLayout();
    backGroundView_->setFrame({left, 2, l.panelWidth, l.panelHeight});
}

void ChatChallengeBubbleView::showWaiting()
{
    beginChallengeButton_->setHidden(false);
    refuseChallengeButton_->setHidden(false);
    refusedLable_->setHidden(true);
    middleImageView_->setImage(cardPicture("challenge_vs_icon.png", cardLayout().middle));
}

void ChatChallengeBubbleView::showRefused(const Names& names, bool byThePupil)
{
    // The receiver is the one who refuses, so the names stand in the opposite order to the opening
    // title.
    titleLabel_->setText(ScreenHelpers::filled("%@拒绝了%@的挑战", {names.shownReceiver, names.shownSender}));
    // Result 3 is also what lets isOwnSide put a challenge on the pupil's own side; the panel then
    // turns clear and moves from 8 to 4.
    if (byThePupil) {
        backGroundView_->setBackgroundColor(ui::Color::clear());
        panelAt(kPanelLeft - 4);
    }
    beginChallengeButton_->setHidden(true);
    refuseChallengeButton_->setHidden(true);
    refusedLable_->setHidden(false);
    refusedLable_->setText("已拒绝");
    middleImageView_->setImage(cardPicture("challenge_refuse_icon.png", cardLayout().middle));
}

void ChatChallengeBubbleView::showFinished(const nlohmann::json& payload, const Names& names, std::int64_t result)
{
    // The comparison is by text, and fill writes "你" here when the account is the receiver and not
    // the sender. The panel then starts at 4 and not at 8.
    if (names.shownReceiver == kYou) panelAt(kPanelLeft - 4);
    initiatorScorelabel_->setHidden(false);
    challengerScoreLabel_->setHidden(false);
    const std::int64_t toScore = ReplyValue::integer(payload, "toScore"), fromScore = ReplyValue::integer(payload, "fromScore");
    // The result decides only a tie; different scores overrule it. With toScore 80 and fromScore
    // 90 the left side wins even if the result is 1, while at 70 to 70 a result of 1 gives it to
    // the right and 0 to the left.
    bool rightWins = result != 0;
    if (toScore != fromScore) rightWins = toScore > fromScore;
    // The two marks get opposite flags, so exactly one side is marked, also on a tie, and the
    // title below names that same side first.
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
    middleImageView_->setImage(cardPicture("challenge_vs_icon.png", cardLayout().middle));
}

// The actions go through raise, so a card without a model sends nothing, and the receiver finds
// the challenge in the model sent along.
void ChatChallengeBubbleView::beginChallengeAction() { raise(kRouterEvenPKBubbleBeginChallengeEventName); }
void ChatChallengeBubbleView::refuseChallengeAction() { raise(kRouterEvenPKBubbleRefuseChallengeEventName); }
void ChatChallengeBubbleView::checkInChallengeAction() { raise(kRouterEvenPKBubbleCheckInChallengeEventName); }
