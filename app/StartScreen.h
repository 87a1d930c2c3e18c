#pragma once

#include "platform/ui/ViewController.h"

// The first screen until the start-up screens exist: the application's name, a greeting, and "课本", which
// enters as the guest and opens the book shelf.
class StartScreen : public ui::ViewController {
public:
    // Writes the guest account into AppInfo, puts the default books on the shelf and pushes the shelf.
    void openShelf();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
};
