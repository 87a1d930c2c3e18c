#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The conversation list. Not built yet: it keeps the layout name it was given, shows a title and a back button.
class MineMessageViewController : public ui::ViewController {
public:
    explicit MineMessageViewController(std::string layoutName);
};
