#pragma once

#include "messaging/AddNewFriendTableViewCellDelegate.h"
#include "messaging/PersonTableViewCell.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// A classmate or search result: picture and name, then the add button, or "添加成功" (already a friend) or
// "等待验证" (this pupil's request is open).
class AddNewFriendTableViewCell : public PersonTableViewCell {
public:
    static constexpr const char* kIdentifier = "AddNewFriendTableViewCell";
    static constexpr double kRowHeight = 56;
    // The row's height on this device (kRowHeight on a phone).
    static double heightOnDevice();

    AddNewFriendTableViewCell();

    void setDelegate(std::weak_ptr<AddNewFriendTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // A row record: the person record, with "isSend" true when this pupil's request to them is open.
    void setcontent(const nlohmann::json& record);

    ui::Button& addNewFriendButton() { return *add_; }
    ui::Label& addedLable() { return *added_; }

private:
    std::weak_ptr<AddNewFriendTableViewCellDelegate> delegate_;
    std::shared_ptr<ui::Button> add_;
    std::shared_ptr<ui::Label> added_;
};
