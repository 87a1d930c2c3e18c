#pragma once

#include "support/ScreenEnvironment.h"

#include <gtest/gtest.h>

namespace testsupport {

// A GoogleTest fixture holding one ScreenEnvironment (see there) per test, with short accessors.
class ScreenTest : public ::testing::Test {
protected:
    UiDriver& driver() { return env_.driver(); }
    schoolserver::SchoolServer& server() { return env_.server(); }
    media::FakeMediaDevices& media() { return env_.media(); }
    const std::filesystem::path& home() const { return env_.home(); }
    std::vector<std::string> missingPictures() const { return env_.missingPictures(); }
    ScreenEnvironment& env() { return env_; }

private:
    ScreenEnvironment env_;
};

} // namespace testsupport
