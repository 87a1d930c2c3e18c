#pragma once

#include <QApplication>
#include <cstdlib>

namespace hosttest {

// The one Qt application of the host tests, on the offscreen platform. It is never destroyed: tearing it
// down during exit, after Qt's own globals, crashes.
inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "test_host_qt";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static auto* app = new QApplication(argc, argv);
    return *app;
}

} // namespace hosttest
