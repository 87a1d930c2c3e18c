#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class OtherHomeworkInfo;

// The answer-card camera for one website homework. Not built yet: the screen keeps the homework it was
// given, shows its title and goes back.
class scanViewController : public ui::ViewController {
public:
    scanViewController();

    void setScanOtherHome(std::shared_ptr<OtherHomeworkInfo> homework) { scanOtherHome_ = std::move(homework); }
    const std::shared_ptr<OtherHomeworkInfo>& scanOtherHome() const { return scanOtherHome_; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<OtherHomeworkInfo> scanOtherHome_;
};
