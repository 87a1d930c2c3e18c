#pragma once

#include "messaging/PersonTableViewCell.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// A conversation: the partner's picture and name ("你的同学" when unknown), the latest message's preview and
// time, and a red badge with the unread count in full: round, and a pill as wide as a longer count needs.
class ChatListTableViewCell : public PersonTableViewCell {
public:
    static constexpr const char* kIdentifier = "ChatListTableViewCell";
    static constexpr double kRowHeight = 56;
    // The row's height on this device (kRowHeight on a phone).
    static double heightOnDevice();

    ChatListTableViewCell();

    void setContentWithDictionary(const nlohmann::json& row);

    ui::Label& nameLable() { return userNameLable(); }
    ui::Label& detailLable() { return *detail_; }
    ui::Label& timeLabel() { return *time_; }
    ui::Label& unreadLabel() { return *unread_; }

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

private:
    // Sizes the badge to its count and keeps the preview clear of it.
    void fitBadge();
    // The preview's width beside no badge.
    static double previewWidth();

    std::shared_ptr<ui::Label> detail_, time_, unread_;
};
