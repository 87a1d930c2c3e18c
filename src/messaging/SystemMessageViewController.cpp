#include "messaging/SystemMessageViewController.h"

#include "core/PlainScreen.h"

SystemMessageViewController::SystemMessageViewController(std::string layoutName) : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "系统消息");
}
