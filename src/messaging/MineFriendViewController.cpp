#include "messaging/MineFriendViewController.h"

#include "core/PlainScreen.h"

MineFriendViewController::MineFriendViewController(std::string layoutName) : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "我的好友");
}
