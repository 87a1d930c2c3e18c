#pragma once

#include "platform/ui/ViewController.h"

// The first screen until the start-up screens exist: the application's name and a greeting.
class StartScreen : public ui::ViewController {
protected:
    void viewDidLoad() override;
};
