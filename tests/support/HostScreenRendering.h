#pragma once

// PNG rendering of the screen for tests linked with the Qt host (parlora_host_qt): the windows of the
// application painted as the host paints them, at `scale` pixels a point. Makes the offscreen Qt
// application of the host tests on first use.

#include "host/qt/QtTestApp.h"
#include "host/qt/ViewPainter.h"

#include <QImage>
#include <QString>
#include <filesystem>

namespace testsupport {

inline QImage renderScreen(double scale = 2)
{
    hosttest::qtApp();
    return qthost::ViewPainter::render(scale);
}

// Writes the screen as a PNG file; false when it cannot be written.
inline bool saveScreenPng(const std::filesystem::path& file, double scale = 2)
{
    return renderScreen(scale).save(QString::fromStdString(file.string()), "PNG");
}

} // namespace testsupport
