#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The friend list. Not built yet: it keeps the layout name it was given, shows a title and a back button.
class MineFriendViewController : public ui::ViewController {
public:
    explicit MineFriendViewController(std::string layoutName);
};
