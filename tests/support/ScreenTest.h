#pragma once

#include "support/ScreenEnvironment.h"

#include <gtest/gtest.h>

namespace testsupport {

// A GoogleTest fixture holding one ScreenEnvironment (see there) per test, with short accessors.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() = default;
    explicit ScreenTest(const ScreenEnvironment::Options& options) : env_(options) {}

    UiDriver& driver() { return env_.driver(); }
    schoolserver::SchoolServer& server() { return env_.server(); }
    media::FakeMediaDevices& media() { return env_.media(); }
    const std::filesystem::path& home() const { return env_.home(); }
    std::vector<std::string> missingPictures() const { return env_.missingPictures(); }
    ScreenEnvironment& env() { return env_; }

    // The requests the school server received for `action`, oldest first.
    std::vector<schoolserver::SchoolServer::Request> sent(const std::string& action)
    {
        std::vector<schoolserver::SchoolServer::Request> found;
        for (const auto& request : server().requests())
            if (request.action == action) found.push_back(request);
        return found;
    }
    // Runs the loop until `count` requests for `action` have arrived.
    bool waitForSent(const std::string& action, std::size_t count = 1)
    {
        return driver().runUntil([&] { return sent(action).size() >= count; });
    }

private:
    ScreenEnvironment env_;
};

} // namespace testsupport
