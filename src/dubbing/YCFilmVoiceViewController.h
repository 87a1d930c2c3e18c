#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The dubbing gallery. Not built yet: it keeps the layout name it was given, shows a title and a back button.
class YCFilmVoiceViewController : public ui::ViewController {
public:
    explicit YCFilmVoiceViewController(std::string layoutName);
};
