#pragma once

// What the tests of the kit's media screens share: a plain screen in the window that presents the screen under
// test, and small picture files of one colour.
#include "support/CodePictures.h"
#include "support/ScreenTest.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kittest {

class MediaScreenTest : public testsupport::ScreenTest {
protected:
    MediaScreenTest() { driver().showRoot(presenter); }

    // Presents `screen` over the plain screen, animated, and lets the animation end.
    void present(std::shared_ptr<ui::ViewController> screen)
    {
        presenter->presentViewController(std::move(screen), true);
        driver().advance(1);
    }
    bool presenting() const { return presenter->presentedViewController() != nullptr; }

    // A 6 × 4 PNG of one opaque colour (0xRRGGBB) at `path`; returns the path.
    static std::string picture(const std::filesystem::path& path, std::uint32_t rgb = 0x3080C0)
    {
        std::filesystem::create_directories(path.parent_path());
        media::CameraFrame frame = testsupport::whiteFrame(6, 4);
        for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
            frame.pixels[i] = std::uint8_t(rgb);
            frame.pixels[i + 1] = std::uint8_t(rgb >> 8);
            frame.pixels[i + 2] = std::uint8_t(rgb >> 16);
        }
        testsupport::writeFramePng(path, frame);
        return path.string();
    }

    std::shared_ptr<ui::ViewController> presenter = std::make_shared<ui::ViewController>();
};

} // namespace kittest
