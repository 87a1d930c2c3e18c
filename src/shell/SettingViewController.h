#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The settings screen: password change, study reminder, sound, cache, share, about, help and feedback,
// disclaimer and log-out. The side menu names its layout ("SettingViewController" or "SettingViewController_iPad").
class SettingViewController : public ui::ViewController {
public:
    SettingViewController();
    explicit SettingViewController(std::string layoutName);
};
