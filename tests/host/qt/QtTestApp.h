#pragma once

#include "host/qt/media/QtMediaDevices.h"

#include <QApplication>
#include <cstdlib>

namespace hosttest {

/// The Qt variables of the host tests, set before main(): the offscreen platform, and the media backend the
/// devices would otherwise choose while other threads run. Adding a variable later can move the environment
/// and free the array a getenv() on another thread is reading (a transfer looking up its proxy).
inline const bool qtVariablesReady = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qthost::QtMediaDevices::chooseBackend();
    return true;
}();

// The one Qt application of the host tests, on the offscreen platform. It is never destroyed: tearing it
// down during exit, after Qt's own globals, crashes.
inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "test_host_qt";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

} // namespace hosttest
