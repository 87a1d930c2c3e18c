#include "messaging/MineChallengeTableViewCell.h"

#include "core/HexColor.h"
#include "core/ScreenHelpers.h"
#include "messaging/ChallengeState.h"
#include "platform/foundation/JsonInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

MineChallengeTableViewCell::MineChallengeTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    const double width = ui::Device::current().screenSize().width;
    auto band = std::make_shared<ui::View>(ui::Rect{0, 2, width, kRowHeight - 4});
    band->setBackgroundColor(ui::Color::whiteColor());
    band->setUserInteractionEnabled(false);
    contentView().addSubview(band);
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 8, 40, 40});
    headImageView_->layer().cornerRadius = 20;
    headImageView_->layer().borderWidth = 1;
    headImageView_->layer().borderColor = ui::Color::rgb(211, 211, 211);
    headImageView_->setClipsToBounds(true);
    userNameLable_ = std::make_shared<ui::Label>(ui::Rect{58, 8, width - 190, 20});
    userNameLable_->setFont(ui::Font::system(14));
    userNameLable_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    challengeDiscriptionLable_ = std::make_shared<ui::Label>(ui::Rect{58, 30, width - 190, 18});
    challengeDiscriptionLable_->setFont(ui::Font::system(12));
    challengeDiscriptionLable_->setTextColor(ui::Color::rgb(120, 120, 120));
    refuseLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 80, 18, 70, 20});
    refuseLabel_->setText("已拒绝");
    refuseLabel_->setFont(ui::Font::system(13));
    refuseLabel_->setTextColor(ui::Color::rgb(150, 150, 150));
    refuseLabel_->setTextAlignment(ui::TextAlignment::Center);
    redIcon_ = std::make_shared<ui::View>(ui::Rect{42, 8, 10, 10});
    redIcon_->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    redIcon_->layer().cornerRadius = 5;
    redIcon_->setName("redIcon");
    refuseButton_ = makeButton("拒绝", ui::Color::rgb(158, 158, 158), &MineChallengeTableViewCellDelegate::refuseChallengeAtIndexPath);
    refuseButton_->setFrame({width - 128, 14, 54, 28});
    checkInButton_ = makeButton("应战", ui::Color::rgb(255, 152, 0), &MineChallengeTableViewCellDelegate::checkInChallengeAtIndexPath);
    checkInButton_->setFrame({width - 66, 14, 54, 28});
    checkResultButton_ = makeButton("查看结果", ui::Color::rgb(30, 136, 229), &MineChallengeTableViewCellDelegate::checkResultChallengeAtIndexpath);
    checkResultButton_->setFrame({width - 86, 14, 74, 28});
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{headImageView_, redIcon_, userNameLable_,
                                                                            challengeDiscriptionLable_, refuseLabel_})
        contentView().addSubview(view);
}

std::shared_ptr<ui::Button> MineChallengeTableViewCell::makeButton(const std::string& title, ui::Color colour,
                                                                   void (MineChallengeTableViewCellDelegate::*action)(ui::IndexPath))
{
    auto button = std::make_shared<ui::Button>();
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::system(13));
    button->setBackgroundColor(colour);
    button->layer().cornerRadius = 4;
    button->addTarget([this, action](ui::Control&) {
        auto delegate = delegate_.lock();
        if (delegate && indexPath_) (delegate.get()->*action)(*indexPath_);
    }, ui::TouchUpInside);
    contentView().addSubview(button);
    return button;
}

void MineChallengeTableViewCell::setContent(const NoticeRecord& challenge)
{
    const std::int64_t result = ChallengeState::result(challenge);
    const bool waiting = result == ChallengeState::kWaiting;
    const bool answerable = waiting || result == ChallengeState::kAccepted;
    const bool refused = ChallengeState::isRefused(result);
    refuseButton_->setHidden(!answerable);
    checkInButton_->setHidden(!answerable);
    checkResultButton_->setHidden(answerable || refused);
    refuseLabel_->setHidden(!refused);
    redIcon_->setHidden(!waiting);
    const nlohmann::json& c = challenge.content.is_object() ? challenge.content : nlohmann::json::object();
    ui::ImageCache::shared().setImage(*headImageView_, fnd::JsonInput::text(c, "fromHeadUrl"),
                                      ui::Image::named("sideView_placeholderImage.png"));
    userNameLable_->setText(ChallengeState::isSent(challenge)
                                ? ScreenHelpers::filled("我向%@发起挑战", {fnd::JsonInput::text(c, "toName")})
                                : ScreenHelpers::filled("%@ 向你发起挑战", {fnd::JsonInput::text(c, "fromName")}));
    challengeDiscriptionLable_->setText(ScreenHelpers::filled("    %@", {fnd::JsonInput::text(c, "bookName")}));
}
