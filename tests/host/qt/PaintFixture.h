#pragma once

#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtImageCodec.h"
#include "host/qt/ViewPainter.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/View.h"
#include "support/UiDriver.h"

#include "QtTestApp.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace hosttest {

// A white screen-sized root view in the driver's window, the host's font metrics and picture codec, and
// pixel measures of the screen rendered at scale 2.
class PaintFixture : public ::testing::Test {
protected:
    PaintFixture()
    {
        qtApp();
        ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
        ui::ImageCodec::install(std::make_shared<qthost::QtImageCodec>());
        root = ui::make<ui::View>(ui::Device::current().screenBounds());
        root->setBackgroundColor(ui::Color::whiteColor());
        driver.window().addSubview(root);
    }
    ~PaintFixture() override
    {
        ui::FontMetrics::install(nullptr);
        ui::ImageCodec::install(nullptr);
    }

    QImage render()
    {
        driver.settle();
        return qthost::ViewPainter::render(2);
    }
    // How many pixels of two pictures of one size differ.
    static int differing(const QImage& a, const QImage& b)
    {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    }
    // Pixels inside `r` (points) darker than `below` (grey level 0..255).
    static int ink(const QImage& img, ui::Rect r, int below = 160)
    {
        int count = 0;
        for (int y = std::max(0, int(r.minY() * 2)); y < std::min(img.height(), int(r.maxY() * 2)); ++y)
            for (int x = std::max(0, int(r.minX() * 2)); x < std::min(img.width(), int(r.maxX() * 2)); ++x)
                if (qGray(img.pixel(x, y)) < below) ++count;
        return count;
    }
    // The smallest rectangle (points) holding every pixel inside `r` darker than `below`; empty when none.
    static ui::Rect inkBox(const QImage& img, ui::Rect r, int below = 160)
    {
        int left = img.width(), top = img.height(), right = -1, bottom = -1;
        for (int y = std::max(0, int(r.minY() * 2)); y < std::min(img.height(), int(r.maxY() * 2)); ++y)
            for (int x = std::max(0, int(r.minX() * 2)); x < std::min(img.width(), int(r.maxX() * 2)); ++x)
                if (qGray(img.pixel(x, y)) < below) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0) return {};
        return {left / 2.0, top / 2.0, (right - left + 1) / 2.0, (bottom - top + 1) / 2.0};
    }

    testsupport::UiDriver driver;
    std::shared_ptr<ui::View> root;
};

} // namespace hosttest
