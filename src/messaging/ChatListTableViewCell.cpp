/*
 * Lays out a conversation row and fits its unread badge to the count. The constructor places the
 * labels once, in sizes that depend on the device; setContentWithDictionary then fills them for
 * each row and ends with fitBadge. That order matters, because fitBadge measures the badge's text
 * in its font and shortens the preview only when the badge is shown. The selection overrides put
 * the badge's colour back after the base class has acted.
 */
#include "messaging/ChatListTableViewCell.h"

#include "core/HeadPicture.h"
#include "core/ReplyValue.h"
#include "messaging/ConversationRows.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

// tabletSized takes the phone's size first and the tablet's second.
double badge() { return PersonTableViewCell::tabletSized(20, 30); }
// Where the badge's right end stands from the row's right edge.
double badgeEndMargin() { return PersonTableViewCell::tabletSized(12, 24); }
const ui::Color kBadgeRed = ui::Color::rgb(229, 57, 53);

} // namespace

double ChatListTableViewCell::heightOnDevice() { return tabletSized(kRowHeight, 96); }

ChatListTableViewCell::ChatListTableViewCell() : PersonTableViewCell(kIdentifier, heightOnDevice())
{
    // On a phone the name takes 8 to 30, the preview 30 to 48 and the badge 30 to 50 of the
    // 56-point row; on a tablet 12 to 48, 48 to 78 and 48 to 78 of 96.
    const double width = rowWidth(), left = textLeft(), line = tabletSized(22, 36), top = tabletSized(8, 12);
    const double kBadge = badge();
    userNameLable().setFrame({left, top, width - tabletSized(150, 260), line});
    detail_ = std::make_shared<ui::Label>(ui::Rect{left, top + line, previewWidth(), tabletSized(18, 30)});
    detail_->setName("detailLable");
    detail_->setFont(ui::Font::system(tabletSized(13, 21)));
    detail_->setTextColor(ui::Color::rgb(117, 117, 117));
    // Starts 112 from the right edge and is 100 wide, so it ends 12 short of the edge, in line
    // with the badge below; on a tablet 184 less 160 gives the same 24 as the badge.
    time_ = std::make_shared<ui::Label>(ui::Rect{width - tabletSized(112, 184), top, tabletSized(100, 160), tabletSized(18, 30)});
    time_->setName("timeLabel");
    time_->setFont(ui::Font::system(tabletSized(12, 19)));
    time_->setTextAlignment(ui::TextAlignment::Right);
    time_->setTextColor(ui::Color::rgb(158, 158, 158));
    unread_ = std::make_shared<ui::Label>(ui::Rect{width - badgeEndMargin() - kBadge, top + line, kBadge, kBadge});
    unread_->setName("unreadLabel");
    unread_->setTextAlignment(ui::TextAlignment::Center);
    unread_->setTextColor(ui::Color::whiteColor());
    unread_->setBackgroundColor(kBadgeRed);
    unread_->setClipsToBounds(true);
    // Half the height rounds the ends fully. fitBadge changes the width but not the height, so the
    // radius holds for a pill too.
    unread_->layer().cornerRadius = kBadge / 2;
    unread_->setHidden(true);
    for (const auto& label : {detail_, time_, unread_}) contentView().addSubview(label);
}

void ChatListTableViewCell::setContentWithDictionary(const nlohmann::json& row)
{
    HeadPicture::show(headImageView(), ReplyValue::text(row, "headUrl"), HeadPicture::kListAge);
    // Only a missing or null name gets the fallback; an empty one counts as a name and is shown
    // empty.
    const bool named = row.is_object() && row.contains("realname") && !row["realname"].is_null();
    userNameLable().setText(named ? ReplyValue::text(row, "realname") : "你的同学");
    detail_->setText(ReplyValue::text(row, "detailMsg"));
    time_->setText(ReplyValue::text(row, "time"));
    const std::int64_t count = ReplyValue::integer(row, "unreadCount");
    // Set both ways for each row, since a cell that showed a count before may now hold a
    // conversation without one.
    unread_->setHidden(count < 1);
    if (count >= 1) {
        unread_->setFont(ui::Font::system(ConversationRows::badgeFontSize(count)));
        unread_->setText(std::to_string(count));
        contentView().bringSubviewToFront(unread_.get());
    }
    fitBadge();
}

void ChatListTableViewCell::fitBadge()
{
    // A circle while the count fits one; wider counts stretch it into a pill of the same height, with a quarter of
    // the height clear on either side of the text, growing leftwards from the same right end.
    const double height = badge();
    const double text = ui::TextMetrics().fittingWidth(unread_->text(), unread_->font(), rowWidth());
    // On a phone the height is 20: a text 7.3 wide asks for 18 and stays a circle of 20, while one
    // 21.5 wide gives a pill of 32.
    const double width = std::max(height, std::ceil(text + height / 2));
    const double left = rowWidth() - badgeEndMargin() - width;
    unread_->setFrame({left, unread_->frame().origin.y, width, height});
    // The preview ends before a shown badge.
    ui::Rect preview = detail_->frame();
    // Works from the full width each time, so a preview shortened for an earlier row grows back.
    // With a round badge on a phone the preview may reach no further than 36 points from the right
    // edge: 12 of margin, 20 of badge and 4 of gap.
    preview.size.width = unread_->isHidden() ? previewWidth()
                                             : std::min(previewWidth(), left - tabletSized(4, 8) - preview.origin.x);
    detail_->setFrame(preview);
}

double ChatListTableViewCell::previewWidth() { return rowWidth() - tabletSized(110, 200); }

void ChatListTableViewCell::setSelected(bool selected, bool animated)
{
    PersonTableViewCell::setSelected(selected, animated);
    // Follows the base call so that the badge ends up red whatever colours the selection sets.
    unread_->setBackgroundColor(kBadgeRed);
}

void ChatListTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    PersonTableViewCell::setHighlighted(highlighted, animated);
    unread_->setBackgroundColor(kBadgeRed);
}
