/*
 * Lays out a challenge row once and then fills it for one record after another. The constructor
 * puts all labels and buttons at fixed places, some of them overlapping, and setContent() picks
 * from the challenge's result which are visible. A tap goes from the button through the weak
 * delegate to the list, with the index path set last, so the list has to supply both before taps
 * have an effect.
 */
#include "messaging/MineChallengeTableViewCell.h"

#include "core/HexColor.h"
#include "core/ScreenHelpers.h"
#include "messaging/ChallengeState.h"
#include "platform/foundation/JsonInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"

double MineChallengeTableViewCell::scale() { return ui::KitTypeSizes::pick(1, 1.5); }

MineChallengeTableViewCell::MineChallengeTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setSeparatorHidden(true);
    contentView().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    const double width = ui::Device::current().screenSize().width, k = scale();
    // The row is 56 * k high and the white band leaves 2 * k of grey above and below: at k = 1.5
    // the row is 84 and the band runs from 3 to 81.
    auto band = std::make_shared<ui::View>(ui::Rect{0, 2 * k, width, rowHeight() - 4 * k});
    band->setBackgroundColor(ui::Color::whiteColor());
    band->setUserInteractionEnabled(false);
    contentView().addSubview(band);
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10 * k, 8 * k, 40 * k, 40 * k});
    // Half of the 40 * k side makes a circle; the clipping below cuts the picture to it.
    headImageView_->layer().cornerRadius = 20 * k;
    headImageView_->layer().borderWidth = 1;
    headImageView_->layer().borderColor = ui::Color::rgb(211, 211, 211);
    headImageView_->setClipsToBounds(true);
    // Starting at 58 * k, the name ends at width - 132 * k, which is 4 * k short of the refuse
    // button.
    userNameLable_ = std::make_shared<ui::Label>(ui::Rect{58 * k, 8 * k, width - 190 * k, 20 * k});
    userNameLable_->setFont(ui::Font::system(14 * k));
    userNameLable_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    challengeDiscriptionLable_ = std::make_shared<ui::Label>(ui::Rect{58 * k, 30 * k, width - 190 * k, 18 * k});
    challengeDiscriptionLable_->setFont(ui::Font::system(12 * k));
    challengeDiscriptionLable_->setTextColor(ui::Color::rgb(120, 120, 120));
    refuseLabel_ = std::make_shared<ui::Label>(ui::Rect{width - 80 * k, 18 * k, 70 * k, 20 * k});
    refuseLabel_->setText("已拒绝");
    refuseLabel_->setFont(ui::Font::system(13 * k));
    refuseLabel_->setTextColor(ui::Color::rgb(150, 150, 150));
    refuseLabel_->setTextAlignment(ui::TextAlignment::Center);
    redIcon_ = std::make_shared<ui::View>(ui::Rect{42 * k, 8 * k, 10 * k, 10 * k});
    redIcon_->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    redIcon_->layer().cornerRadius = 5 * k;
    redIcon_->setName("redIcon");
    refuseButton_ = makeButton("拒绝", ui::Color::rgb(158, 158, 158), &MineChallengeTableViewCellDelegate::refuseChallengeAtIndexPath);
    refuseButton_->setFrame({width - 128 * k, 14 * k, 54 * k, 28 * k});
    checkInButton_ = makeButton("应战", ui::Color::rgb(255, 152, 0), &MineChallengeTableViewCellDelegate::checkInChallengeAtIndexPath);
    checkInButton_->setFrame({width - 66 * k, 14 * k, 54 * k, 28 * k});
    checkResultButton_ = makeButton("查看结果", ui::Color::rgb(30, 136, 229), &MineChallengeTableViewCellDelegate::checkResultChallengeAtIndexpath);
    // Lies over the check-in button's place, with the same right edge at width - 12 * k;
    // setContent() never shows both.
    checkResultButton_->setFrame({width - 86 * k, 14 * k, 74 * k, 28 * k});
    // Later subviews lie on top, so the red dot has to follow the head picture it partly covers.
    // The buttons were already added by makeButton().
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
    button->titleLabel().setFont(ui::Font::system(13 * scale()));
    button->setBackgroundColor(colour);
    button->layer().cornerRadius = 4 * scale();
    button->addTarget([this, action](ui::Control&) {
        // Delegate and path are read at the tap, so a reused cell reports its present row; with
        // the list gone or no path set, nothing happens.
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
    // Each flag is set both ways, since a reused cell still has those of its previous row. A
    // result of 5 shows the two answer buttons without the dot, -3 only the refused label, and 1
    // only the result button.
    refuseButton_->setHidden(!answerable);
    checkInButton_->setHidden(!answerable);
    checkResultButton_->setHidden(answerable || refused);
    refuseLabel_->setHidden(!refused);
    redIcon_->setHidden(!waiting);
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function. Content that is not an object counts as an empty one.
    const nlohmann::json& c = challenge.content.is_object() ? challenge.content : nlohmann::json::object();
    ui::ImageCache::shared().setImage(*headImageView_, fnd::JsonInput::text(c, "fromHeadUrl"),
                                      ui::Image::named("sideView_placeholderImage.png"));
    // A sent challenge names its receiver and a received one its sender, while the picture above
    // is the sender's in both cases.
    userNameLable_->setText(ChallengeState::isSent(challenge)
                                ? ScreenHelpers::filled("我向%@发起挑战", {fnd::JsonInput::text(c, "toName")})
                                : ScreenHelpers::filled("%@ 向你发起挑战", {fnd::JsonInput::text(c, "fromName")}));
    challengeDiscriptionLable_->setText(ScreenHelpers::filled("    %@", {fnd::JsonInput::text(c, "bookName")}));
}
