/*
 * Shows how a challenge between two pupils ended, refused or completed, with the challenger on the
 * left and the challenged pupil on the right. `loadView` creates the views and works out their
 * places from the page width; `viewWillAppear` then has `fill` set texts and pictures from
 * `isRefuse_` and the JSON record in `entity_`. Both must therefore be set before the page
 * appears. A completed challenge with a result goes on to `markWinner`.
 */
#include "messaging/chat/RefuseChallengeViewController.h"

#include "core/HeadPicture.h"
#include "core/HexColor.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "messaging/chat/ChatTitleBar.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/NavigationController.h"

namespace {

using ui::KitTypeSizes;
// The head pictures' side and the type of the page's texts (larger on a tablet).
double headSide() { return KitTypeSizes::pick(80, 120); }
double textSize() { return KitTypeSizes::pick(17, 24); }
const ui::Color kPage = HexColor::colorWithHexString("#e8e8e8");

} // namespace

RefuseChallengeViewController::RefuseChallengeViewController() : BFBaseViewController("RefuseChallengeViewController") {}

// Adds a centred label to the page's view, which must already be set. Text too wide for the frame
// is shrunk to fit, which matters for long names.
std::shared_ptr<ui::Label> RefuseChallengeViewController::addLabel(const char* name, ui::Rect frame, ui::Font font,
                                                                  ui::Color colour)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setName(name);
    label->setFont(std::move(font));
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    view().addSubview(label);
    return label;
}

std::shared_ptr<ui::ImageView> RefuseChallengeViewController::addImage(const char* name, ui::Rect frame)
{
    auto image = std::make_shared<ui::ImageView>(frame);
    image->setName(name);
    view().addSubview(image);
    return image;
}

void RefuseChallengeViewController::loadView()
{
    setView(std::make_shared<ui::View>(ui::Rect{{}, ui::Device::current().screenSize()}));
    view().setBackgroundColor(kPage);
    const double width = view().bounds().size.width;
    // The back handler keeps a bare pointer to this controller, so the bar must not call it after
    // the controller is gone.
    titleBar_ = std::make_shared<ChatTitleBar>(ui::Rect{0, 0, width, ChatTitleBar::height()}, [this] { backAction(); });
    titleBar_->setAutoresizingMask(ui::FlexibleWidth);
    view().addSubview(titleBar_);
    // The positions below build on one another from `top`, under the title bar: on a phone 44 + 24
    // = 68.
    const double head = headSide(), line = KitTypeSizes::pick(24, 34), top = ChatTitleBar::height() + KitTypeSizes::pick(24, 36);
    challengeNameLable_ = addLabel("challengeNameLable", {20, top, width - 40, line}, ui::Font::system(textSize()), ui::Color::blue());
    // The heads are centred on the page's quarter lines. On a phone 320 wide with heads of 80,
    // they start at x 40 and 200, and at y 68 + 74 = 142.
    const double left = width / 4 - head / 2, right = width * 3 / 4 - head / 2, heads = top + KitTypeSizes::pick(74, 104);
    const ui::Font nameFont = ui::Font::named("STHeitiTC-Medium", textSize());
    // Score labels reach past the head by the spread on both sides: 100 wide over a phone's head
    // of 80. They start 30 above it and are 24 high, which leaves a gap of 6.
    const double scoreSpread = KitTypeSizes::pick(10, 15), scoreTop = heads - KitTypeSizes::pick(30, 42);
    leftScoreLable_ = addLabel("leftScoreLable", {left - scoreSpread, scoreTop, head + 2 * scoreSpread, line}, nameFont, ui::Color::red());
    rightScoreLable_ = addLabel("rightScoreLable", {right - scoreSpread, scoreTop, head + 2 * scoreSpread, line}, nameFont, ui::Color::red());
    leftChallengerImageView_ = addImage("leftChallengerImageView", {left, heads, head, head});
    rightChallengerImageView_ = addImage("rightChallengerImageView", {right, heads, head, head});
    for (auto* picture : {leftChallengerImageView_.get(), rightChallengerImageView_.get()}) {
        // Half the side as radius makes a circle, and the mask clips the square picture to it.
        picture->layer().cornerRadius = head / 2;
        picture->layer().masksToBounds = true;
        picture->layer().borderWidth = 1;
        picture->layer().borderColor = ui::Color::white(0.8);
    }
    const double middle = KitTypeSizes::pick(50, 72);
    // Centred between the heads both ways: on the same phone at x 135 and y 157, 50 points square.
    middleImageView_ = addImage("middleImageView", {width / 2 - middle / 2, heads + head / 2 - middle / 2, middle, middle});
    // The winner's mark sits on the head's upper right edge, overlapping it by the inset and
    // rising a little above it. It is added after the heads so that it lies on top of them.
    const double mark = KitTypeSizes::pick(40, 56), markInset = KitTypeSizes::pick(28, 40), markTop = heads - KitTypeSizes::pick(12, 16);
    leftWinImageView_ = addImage("leftWinImageView", {left + head - markInset, markTop, mark, mark});
    rightWinImageView_ = addImage("rightWinImageView", {right + head - markInset, markTop, mark, mark});
    const double drawnMark = KitTypeSizes::pick(0, mark); // the picture's own size on a phone
    for (auto* winner : {leftWinImageView_.get(), rightWinImageView_.get()}) {
        winner->setImage(ui::Image::named("challenge_win_icon.png", {drawnMark, drawnMark}));
        // Neither pupil is marked until `markWinner` shows one of the two.
        winner->setHidden(true);
    }
    // Names get a wider spread than scores: on the 320 phone they run from 20 to 140 and from 180
    // to 300, so they do not meet.
    const double nameSpread = KitTypeSizes::pick(20, 30), nameTop = heads + head + KitTypeSizes::pick(8, 12);
    leftChallengerNameLable_ = addLabel("leftChallengerNameLable", {left - nameSpread, nameTop, head + 2 * nameSpread, line}, nameFont,
                                        ui::Color::black());
    rightChallengerNameLable_ = addLabel("rightChallengerNameLable", {right - nameSpread, nameTop, head + 2 * nameSpread, line},
                                         nameFont, ui::Color::black());
    // Across the phone; a centred button of a sensible width on a tablet.
    const double buttonWidth = KitTypeSizes::pick(width - 60, 520);
    challengeResultButton_ = std::make_shared<ui::Button>(
        ui::Rect{(width - buttonWidth) / 2, heads + head + KitTypeSizes::pick(60, 84), buttonWidth, KitTypeSizes::pick(50, 70)});
    challengeResultButton_->setName("challengeResultButton");
    challengeResultButton_->setTitleColor(ui::Color::whiteColor());
    challengeResultButton_->titleLabel().setFont(ui::Font::boldSystem(KitTypeSizes::pick(18, 26)));
    // The button serves as a banner for the outcome and takes no taps.
    challengeResultButton_->setUserInteractionEnabled(false);
    view().addSubview(challengeResultButton_);
}

void RefuseChallengeViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    // The page draws its own title bar, so the navigation controller's is hidden. There may be no
    // navigation controller, hence the test.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    fill();
}

// Sets the texts, pictures and score visibility anew at each appearance, so it relies on
// `loadView` having made the views.
void RefuseChallengeViewController::fill()
{
    titleBar_->titleLabel().setText(isRefuse_ ? "拒绝挑战" : "挑战结果");
    const double middle = KitTypeSizes::pick(0, middleImageView_->frame().size.width); // own size on a phone
    middleImageView_->setImage(ui::Image::named(isRefuse_ ? "challenge_refuse_icon.png" : "challenge_vs_icon.png", {middle, middle}));
    challengeResultButton_->setTitle(isRefuse_ ? "已拒绝挑战" : "挑战完成");
    challengeResultButton_->setBackgroundImage(
        ui::Image::named(isRefuse_ ? "challenge_refuse_boxBg.png" : "challenge_result_boxBg.png"));
    // A refused challenge has no scores to show; the labels are still filled below but stay out of
    // sight.
    leftScoreLable_->setHidden(isRefuse_);
    rightScoreLable_->setHidden(isRefuse_);
    const nlohmann::json& record = entity_.content;
    challengeNameLable_->setText(ReplyValue::text(record, "bookName"));
    // The people screens' placeholder head until (and unless) a picture comes, never an empty circle.
    HeadPicture::show(*leftChallengerImageView_, ReplyValue::text(record, "fromHeadUrl"));
    HeadPicture::show(*rightChallengerImageView_, ReplyValue::text(record, "toHeadUrl"));
    leftChallengerNameLable_->setText(ReplyValue::text(record, "fromName"));
    rightChallengerNameLable_->setText(ReplyValue::text(record, "toName"));
    leftScoreLable_->setText(ScreenHelpers::filled("%@分", {ReplyValue::text(record, "fromScore")}));
    rightScoreLable_->setText(ScreenHelpers::filled("%@分", {ReplyValue::text(record, "toScore")}));
    // The order of the tests matters: `record` is const, and nlohmann's const `operator[]`
    // requires the key to exist. A missing or null result marks nobody.
    if (!isRefuse_ && record.is_object() && record.contains("result") && !record["result"].is_null()) markWinner();
}

// On equal scores a result of 0 names the challenging pupil the winner and any other the challenged one.
void RefuseChallengeViewController::markWinner()
{
    const nlohmann::json& record = entity_.content;
    // The result is just the starting value, and different scores overrule it. With 80 against 90
    // and a result of 0 the right side wins; with 80 against 80 and a result of 1 it also wins,
    // this time by the result.
    bool rightWins = ReplyValue::integer(record, "result") != 0;
    const std::int64_t from = ReplyValue::integer(record, "fromScore"), to = ReplyValue::integer(record, "toScore");
    if (to != from) rightWins = to > from;
    // The two flags are opposites, so exactly one mark shows.
    rightWinImageView_->setHidden(!rightWins);
    leftWinImageView_->setHidden(rightWins);
}

void RefuseChallengeViewController::backAction()
{
    // Does nothing when the page is not inside a navigation controller.
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
