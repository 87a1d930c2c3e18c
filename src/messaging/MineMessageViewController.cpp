#include "messaging/MineMessageViewController.h"

#include "core/PlainScreen.h"

MineMessageViewController::MineMessageViewController(std::string layoutName) : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "我的消息");
}
