#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The test list. Not built yet: it keeps the layout name it was given, shows a title and a back button.
class YCTestListViewController : public ui::ViewController {
public:
    explicit YCTestListViewController(std::string layoutName);
};
