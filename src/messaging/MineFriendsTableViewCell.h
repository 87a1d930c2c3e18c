#pragma once

#include "messaging/MineFriendsTableViewCellDelegate.h"
#include "messaging/PersonTableViewCell.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// A friend: head picture and name (a tap there opens the friend's page), the chat button, and the delete
// button a left swipe shows in its place (a right swipe puts the chat button back).
class MineFriendsTableViewCell : public PersonTableViewCell {
public:
    static constexpr const char* kIdentifier = "MineFriendsTableViewCell";
    static constexpr double kRowHeight = 56;
    // The row's height on this device (kRowHeight on a phone).
    static double heightOnDevice();

    MineFriendsTableViewCell();

    void setDelegate(std::weak_ptr<MineFriendsTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    void setContent(const nlohmann::json& record);
    // The delete button shown (and the chat button hidden), or the reverse.
    void showDeleteButton(bool shown);

    ui::Button& deleteButton() { return *delete_; }
    ui::Button& beginChatButton() { return *chat_; }
    ui::Button& friendPageButton() { return *page_; }

private:
    std::weak_ptr<MineFriendsTableViewCellDelegate> delegate_;
    std::shared_ptr<ui::Button> delete_, chat_, page_;
};
