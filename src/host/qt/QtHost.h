#pragma once

#include "host/qt/HostOptions.h"

#include <functional>

namespace qthost {

// Runs the application in Qt: sets the device and home folder, installs real font metrics, drives the main
// run loop from Qt's event loop and shows the window — or, with --screenshot, renders offscreen after the
// given time and writes a PNG. `start` builds the application's first screen once the host is ready.
class QtHost {
public:
    // Returns the process exit code.
    static int run(int argc, char** argv, const std::function<void()>& start);
    // Writes the screen as PNG at the device scale; false when the file cannot be written.
    static bool saveScreenshot(const std::string& path);
};

} // namespace qthost
