#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace flowdemo {

// The screen of the flow runner's touch steps: a button that records while held, a field whose delegate logs
// each change, a slider that reports on release, a table whose rows open two buttons on a left swipe, a
// way to the QR scanner, and a button that leaves the screen while held, telling `left` how its touch ended.
class GesturesScreen : public ui::ViewController {
public:
    explicit GesturesScreen(std::function<void(const std::string&)> left) : left_(std::move(left)) {}

protected:
    void viewDidLoad() override;

private:
    void addLeaveButton();

    struct Parts;
    std::shared_ptr<Parts> parts_;
    std::function<void(const std::string&)> left_;
};

// Shows the texts of the QR codes the camera reads, each once, while on screen.
class ScannerScreen : public ui::ViewController {
protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct Reader;
    std::shared_ptr<Reader> reader_;
};

} // namespace flowdemo
