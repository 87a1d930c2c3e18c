#pragma once

#include "messaging/PersonTableViewCell.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// A conversation: the partner's picture and name ("你的同学" when unknown), the latest message's preview and
// time, and a round red badge with the unread count.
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
    std::shared_ptr<ui::Label> detail_, time_, unread_;
};
