#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace flowdemo {

// The screen of the flow runner's touch steps: a button that records while held, a field whose delegate logs
// each change, a slider that reports on release, a table whose rows open two buttons on a left swipe, and a
// way to the QR scanner.
class GesturesScreen : public ui::ViewController {
protected:
    void viewDidLoad() override;

private:
    struct Parts;
    std::shared_ptr<Parts> parts_;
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
