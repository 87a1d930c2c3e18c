#include "messaging/ChatViewController.h"

#include "core/PlainScreen.h"

ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : chatter_(std::move(chatter)), isGroup_(isGroup)
{
    PlainScreen::setUp(*this, "");
}
