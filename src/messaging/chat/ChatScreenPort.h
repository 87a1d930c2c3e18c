#pragma once

#include "platform/services/ImMessage.h"

#include <memory>
#include <string>

struct MessageModel;
namespace ui {
class ViewController;
}

// What the chat's helpers (the composer and the row actions) need of the chat screen: who the chat is with,
// whether that is still a friend, the rows to add or refresh, and the screen as a page to show things on.
// The screen implements it; the helpers know nothing else of it.
class ChatScreenPort {
public:
    virtual ~ChatScreenPort() = default;

    virtual const std::string& chatter() const = 0;
    virtual bool isChatGroup() const = 0;
    virtual bool isFriend() const = 0;

    // Shows a message at the end (a time row first when due) and keeps it among the messages.
    virtual void addMessage(const svc::ImMessage& message) = 0;
    // Rebuilds the row of the message from its stored state, when it still has one.
    virtual void reloadTableViewDataWithMessage(const svc::ImMessage& message) = 0;
    virtual void reloadRowOfModel(const MessageModel& model) = 0;
    virtual void reloadAllRows() = 0;
    virtual void keyBoardHidden() = 0;
    // Whether the next appearance scrolls to the newest row (cleared before showing a screen over the chat).
    virtual void setScrollToBottom(bool scroll) = 0;

    // The screen as a page: its view, title and navigation, and what it presents.
    virtual ui::ViewController& screen() = 0;
    // A handle that expires with the screen, and so with the helpers it owns.
    virtual std::weak_ptr<ChatScreenPort> weakPort() = 0;
};
