#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// Binding a parent's mobile number to the account. Not built yet: the screen keeps where it was opened from,
// shows its title and goes back.
class BindMobileViewController : public ui::ViewController {
public:
    BindMobileViewController();

    // The origin marker: "ex" when a practice screen opened it.
    const std::string& comeFrom() const { return comeFrom_; }
    void setComeFrom(std::string comeFrom) { comeFrom_ = std::move(comeFrom); }

private:
    std::string comeFrom_;
};
