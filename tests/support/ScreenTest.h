#pragma once

#include "support/ScreenEnvironment.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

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
    // Runs the loop (real replies arrive meanwhile) until `done` holds or `seconds` of real time pass, laying the
    // screen out every few milliseconds, so that a condition on table rows sees the rows a reply made.
    bool waitFor(const std::function<bool()>& done, double seconds = kPatience.count())
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!driver().runUntil(done, 0.01))
            if (std::chrono::steady_clock::now() > deadline) return false;
        return true;
    }
    // The same with the driver's time limit, then half a second on the clock, so that a hiding progress HUD has
    // faded out.
    bool waitForThenFade(const std::function<bool()>& done)
    {
        const bool held = driver().runUntil(done);
        driver().advance(0.5);
        return held;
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
