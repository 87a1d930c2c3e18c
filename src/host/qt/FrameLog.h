#pragma once

#include <chrono>
#include <string>

namespace qthost {

// The start-up trace of --frame-log: on standard error, in milliseconds of the monotonic clock, each main-loop
// turn that changes the screen on top ("turn MS NAME", the time the turn began) and each painted frame that
// shows another screen on top than the frame before ("frame MS NAME"). The screen on top is the class of the
// top navigation's top controller, or of the side menu's content when that is a side menu. Main thread only.
class FrameLog {
public:
    static void enable();
    static bool enabled() { return enabled_; }
    static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }
    static void turnEnded(std::chrono::steady_clock::time_point began);
    static void framePainted();
    static std::string topScreen();

private:
    static void print(const char* what, std::chrono::steady_clock::time_point at, const std::string& screen);

    static bool enabled_;
    static std::string turnScreen_;
    static std::string frameScreen_;
};

} // namespace qthost
