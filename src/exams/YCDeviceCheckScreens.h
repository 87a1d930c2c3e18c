#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The earphone check before a listening test. Not built yet: a title, a back button, and the homework id it
// hands on to the test.
class YCListeningViewController : public ui::ViewController {
public:
    explicit YCListeningViewController(std::string otherHomeworkId);
    const std::string& otherHomeworkId() const { return otherHomeworkId_; }

protected:
    void viewDidLoad() override;

private:
    std::string otherHomeworkId_;
};

// The microphone check before a listening-and-speaking test. Not built yet: a title and a back button.
class YCSpokenViewController : public ui::ViewController {
public:
    YCSpokenViewController();

protected:
    void viewDidLoad() override;
};
