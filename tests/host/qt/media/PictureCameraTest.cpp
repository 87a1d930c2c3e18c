// The camera of `--camera` pictures reads QR codes only inside its rectangle of interest.
#include "host/qt/media/PictureCamera.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "support/CodePictures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace picture_camera_test {

// Keeps every text in the order reported, so a repeated code would show up as an extra entry.
struct Codes : media::CameraDelegate {
    std::vector<std::string> texts;
    void cameraDidReadQrCode(media::Camera&, const std::string& text) override { texts.push_back(text); }
};

TEST(PictureCameraTest, ReadsOnlyTheCodesInsideTheRectangleOfInterest)
{
    if (!testsupport::haveQrEncoder()) GTEST_SKIP() << "the qrencode command is not installed";
    TempDir dir("parlora-picture-camera");
    const auto corner = dir.path() / "corner.png", middle = dir.path() / "middle.png";
    ASSERT_TRUE(testsupport::writeQrPngAt(corner, "corner", 600, 0, 0));
    ASSERT_TRUE(testsupport::writeQrPngAt(middle, "middle", 600, 250, 250));
    std::string error;
    // Both files are read before any camera exists; the corner code comes first in the list, the
    // middle one second.
    auto pictures = qthost::PictureCamera::read({corner.string(), middle.string()}, &error);
    ASSERT_TRUE(pictures) << error;
    // Time moves only when `advance` is called, so the frame timing below does not depend on the
    // machine's speed.
    fnd::test::VirtualMainLoop main;
    auto camera = std::make_shared<qthost::PictureCamera>(*pictures);
    auto codes = std::make_shared<Codes>();
    camera->setDelegate(codes);
    camera->setReadsQrCodes(true);
    // The area is given in fractions of the picture and starts 0.2 in from the left and top, which
    // leaves out the code drawn at 0, 0.
    camera->setRectOfInterest({0.2, 0.2, 0.8, 0.8});
    ASSERT_TRUE(camera->startRunning());
    // One and a half intervals go past the first frame time but stay short of the second.
    main.loop->advance(fnd::seconds(qthost::PictureCamera::kFrameInterval * 1.5));
    EXPECT_EQ(codes->texts, std::vector<std::string>{"middle"}) << "the corner lies outside";
    camera->setRectOfInterest({0, 0, 1, 1});
    camera->show(*pictures);
    main.loop->advance(fnd::seconds(qthost::PictureCamera::kFrameInterval));
    // The list carries on from the first check: showing the pictures again with the whole area
    // open adds `corner` alone within one interval.
    EXPECT_EQ(codes->texts, (std::vector<std::string>{"middle", "corner"}));
    camera->stopRunning();
}

}  // namespace picture_camera_test
