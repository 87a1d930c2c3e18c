#pragma once

#include "platform/ui/ViewController.h"

// The word hub as the word rounds know it: the screen a round goes back to when it ends.
class WordHubScreen : public ui::ViewController {
public:
    using ui::ViewController::ViewController;
};
