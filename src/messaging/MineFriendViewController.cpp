#include "messaging/MineFriendViewController.h"

#include "listening/PlainScreen.h"

MineFriendViewController::MineFriendViewController(std::string layoutName) : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "我的好友");
}
