#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The chat with one person or group. Not built yet: it keeps the chatter it was made for, whether that is a
// group, its title and the partner's head-picture address, and shows the title and a back button.
class ChatViewController : public ui::ViewController {
public:
    ChatViewController(std::string chatter, bool isGroup);

    const std::string& chatter() const { return chatter_; }
    bool isGroup() const { return isGroup_; }
    const std::string& headerImageUrl() const { return headerImageUrl_; }
    void setHeaderImageUrl(std::string url) { headerImageUrl_ = std::move(url); }

private:
    std::string chatter_;
    bool isGroup_;
    std::string headerImageUrl_;
};
