#pragma once

#include "platform/ui/ViewController.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

// A controller that writes its life-cycle calls, as "name.call", into a shared log.
class RecordingController : public ui::ViewController {
public:
    RecordingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log))
    {
    }
    ~RecordingController() override { log_->push_back(name_ + ".destroy"); }
    const std::string& name() const { return name_; }

protected:
    void viewDidLoad() override { log_->push_back(name_ + ".load"); }
    void viewWillAppear(bool a) override { log_->push_back(name_ + ".willAppear" + (a ? "+" : "")); }
    void viewDidAppear(bool a) override { log_->push_back(name_ + ".didAppear" + (a ? "+" : "")); }
    void viewWillDisappear(bool a) override { log_->push_back(name_ + ".willDisappear" + (a ? "+" : "")); }
    void viewDidDisappear(bool a) override { log_->push_back(name_ + ".didDisappear" + (a ? "+" : "")); }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

// A UI driver and a shared log of life-cycle calls, with recording controllers made on it.
class RecordingFixture : public ::testing::Test {
protected:
    using Log = std::vector<std::string>;

    std::shared_ptr<RecordingController> make(const std::string& name)
    {
        return std::make_shared<RecordingController>(name, log);
    }
    // The calls since the last take.
    Log take()
    {
        Log out = *log;
        log->clear();
        return out;
    }

    testsupport::UiDriver ui;
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

} // namespace uitest
