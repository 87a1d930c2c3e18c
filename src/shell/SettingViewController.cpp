#include "shell/SettingViewController.h"

#include "listening/PlainScreen.h"

SettingViewController::SettingViewController() : SettingViewController("SettingViewController") {}

SettingViewController::SettingViewController(std::string layoutName) : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "设置");
}
