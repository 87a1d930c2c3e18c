#pragma once

#include "platform/ui/ViewController.h"

// The vocabulary hub. Not built yet: a title and a back button.
class ShouYeViewController : public ui::ViewController {
public:
    ShouYeViewController();
};
