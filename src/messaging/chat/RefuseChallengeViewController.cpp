#include "messaging/chat/RefuseChallengeViewController.h"

#include "core/HeadPicture.h"
#include "core/HexColor.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "messaging/chat/ChatTitleBar.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kHead = 80;
const ui::Color kPage = HexColor::colorWithHexString("#e8e8e8");

} // namespace

RefuseChallengeViewController::RefuseChallengeViewController() : BFBaseViewController("RefuseChallengeViewController") {}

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
    titleBar_ = std::make_shared<ChatTitleBar>(ui::Rect{0, 0, width, ChatTitleBar::height()}, [this] { backAction(); });
    titleBar_->setAutoresizingMask(ui::FlexibleWidth);
    view().addSubview(titleBar_);
    const double top = ChatTitleBar::height() + 24;
    challengeNameLable_ = addLabel("challengeNameLable", {20, top, width - 40, 24}, ui::Font::system(17), ui::Color::blue());
    const double left = width / 4 - kHead / 2, right = width * 3 / 4 - kHead / 2, heads = top + 74;
    leftScoreLable_ = addLabel("leftScoreLable", {left - 10, heads - 30, kHead + 20, 24},
                               ui::Font::named("STHeitiTC-Medium", 17), ui::Color::red());
    rightScoreLable_ = addLabel("rightScoreLable", {right - 10, heads - 30, kHead + 20, 24},
                                ui::Font::named("STHeitiTC-Medium", 17), ui::Color::red());
    leftChallengerImageView_ = addImage("leftChallengerImageView", {left, heads, kHead, kHead});
    rightChallengerImageView_ = addImage("rightChallengerImageView", {right, heads, kHead, kHead});
    for (auto* head : {leftChallengerImageView_.get(), rightChallengerImageView_.get()}) {
        head->layer().cornerRadius = kHead / 2;
        head->layer().masksToBounds = true;
        head->layer().borderWidth = 1;
        head->layer().borderColor = ui::Color::white(0.8);
    }
    middleImageView_ = addImage("middleImageView", {width / 2 - 25, heads + kHead / 2 - 25, 50, 50});
    leftWinImageView_ = addImage("leftWinImageView", {left + kHead - 28, heads - 12, 40, 40});
    rightWinImageView_ = addImage("rightWinImageView", {right + kHead - 28, heads - 12, 40, 40});
    for (auto* mark : {leftWinImageView_.get(), rightWinImageView_.get()}) {
        mark->setImage(ui::Image::named("challenge_win_icon.png"));
        mark->setHidden(true);
    }
    const ui::Font nameFont = ui::Font::named("STHeitiTC-Medium", 17);
    leftChallengerNameLable_ = addLabel("leftChallengerNameLable", {left - 20, heads + kHead + 8, kHead + 40, 24}, nameFont,
                                        ui::Color::black());
    rightChallengerNameLable_ = addLabel("rightChallengerNameLable", {right - 20, heads + kHead + 8, kHead + 40, 24},
                                         nameFont, ui::Color::black());
    challengeResultButton_ = std::make_shared<ui::Button>(ui::Rect{30, heads + kHead + 60, width - 60, 50});
    challengeResultButton_->setName("challengeResultButton");
    challengeResultButton_->setTitleColor(ui::Color::whiteColor());
    challengeResultButton_->titleLabel().setFont(ui::Font::boldSystem(18));
    challengeResultButton_->setUserInteractionEnabled(false);
    view().addSubview(challengeResultButton_);
}

void RefuseChallengeViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    fill();
}

void RefuseChallengeViewController::fill()
{
    titleBar_->titleLabel().setText(isRefuse_ ? "拒绝挑战" : "挑战结果");
    middleImageView_->setImage(ui::Image::named(isRefuse_ ? "challenge_refuse_icon.png" : "challenge_vs_icon.png"));
    challengeResultButton_->setTitle(isRefuse_ ? "已拒绝挑战" : "挑战完成");
    challengeResultButton_->setBackgroundImage(
        ui::Image::named(isRefuse_ ? "challenge_refuse_boxBg.png" : "challenge_result_boxBg.png"));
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
    if (!isRefuse_ && record.is_object() && record.contains("result") && !record["result"].is_null()) markWinner();
}

// On equal scores a result of 0 names the challenging pupil the winner and any other the challenged one.
void RefuseChallengeViewController::markWinner()
{
    const nlohmann::json& record = entity_.content;
    bool rightWins = ReplyValue::integer(record, "result") != 0;
    const std::int64_t from = ReplyValue::integer(record, "fromScore"), to = ReplyValue::integer(record, "toScore");
    if (to != from) rightWins = to > from;
    rightWinImageView_->setHidden(!rightWins);
    leftWinImageView_->setHidden(rightWins);
}

void RefuseChallengeViewController::backAction()
{
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
