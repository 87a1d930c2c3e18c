#pragma once

#include "platform/ui/ViewController.h"

// The settings screen as the account screens it opens know it: where changing the password goes back to.
class SettingsScreen : public ui::ViewController {
public:
    using ui::ViewController::ViewController;
};
