#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The system-messages menu. Not built yet: it keeps the layout name it was given, shows a title and a back button.
class SystemMessageViewController : public ui::ViewController {
public:
    explicit SystemMessageViewController(std::string layoutName);
};
