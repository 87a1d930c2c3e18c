/*
 * Plays still pictures through the fake camera and checks the frames, their pixel format and the
 * failures its delegate receives. Starting only schedules the work; frames and errors arrive when
 * the virtual loop is advanced.
 */
#include "MediaTestSupport.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "support/media/FakeMediaDevices.h"

#include <fstream>
#include <gtest/gtest.h>

namespace media {
namespace fake_camera_test {

using test::CameraLog;

// A 4 × 2 PNG: red, green, blue, half-transparent white on top; black below.
std::string writePng(const test::TempFolder& dir, const std::string& name)
{
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128,
                                  0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const auto path = (dir / name).string();
    testsupport::writeRgbaPng(path, 4, 2, rgba);
    return path;
}

class FakeCameraTest : public ::testing::Test {
protected:
    void advance(double seconds) { main.loop->advance(fnd::seconds(seconds)); }

    fnd::test::VirtualMainLoop main;
    test::TempFolder dir;
    FakeMediaDevices devices;
    std::shared_ptr<CameraLog> log = std::make_shared<CameraLog>();
};

TEST_F(FakeCameraTest, HandsOverBgraFramesAsynchronously)
{
    const auto first = writePng(dir, "first.png");
    const auto second = writePng(dir, "second.png");
    devices.setCameraShots({{first}, {second}}, 0.5);
    auto camera = devices.camera();
    camera->setDelegate(log);
    ASSERT_TRUE(camera->startRunning());
    EXPECT_TRUE(log->frames.empty());
    EXPECT_FALSE(camera->latestFrame());
    // Advancing by 0 runs what is already due without moving the clock, so the first frame needs
    // no waiting.
    advance(0);
    ASSERT_EQ(log->frames.size(), 1u);
    EXPECT_TRUE(log->codes.empty());

    const CameraFrame& f = *log->frames[0];
    EXPECT_EQ(f.width, 4);
    EXPECT_EQ(f.height, 2);
    // Bytes lie in the order B, G, R, A, so red is at index 2, while argb(x, y) returns one
    // 0xAARRGGBB value.
    EXPECT_EQ(f.pixels[0], 0);    // B of the red pixel
    EXPECT_EQ(f.pixels[2], 255);  // R
    EXPECT_EQ(f.argb(1, 0), 0xFF00FF00u);
    EXPECT_EQ(f.argb(2, 0), 0xFF0000FFu);
    // White at alpha 128 is stored as 255 * 128 / 255 = 128, or 0x80, in each colour channel.
    EXPECT_EQ(f.argb(3, 0), 0x80808080u);  // premultiplied
    EXPECT_EQ(f.argb(0, 1), 0xFF000000u);

    advance(0.5);
    ASSERT_EQ(log->frames.size(), 2u);
    EXPECT_EQ(camera->latestFrame(), log->frames.back());
    camera->stopRunning();
    advance(5);
    EXPECT_EQ(log->frames.size(), 2u);
}

TEST_F(FakeCameraTest, NoCameraAndUndecodablePictures)
{
    // Without configured shots there is no camera to start.
    EXPECT_FALSE(devices.camera()->startRunning());
    std::ofstream(dir / "bad.png") << "not a picture";
    devices.setCameraShots({{(dir / "bad.png").string()}});
    auto camera = devices.camera();
    camera->setDelegate(log);
    // A bad picture does not make starting fail; the error reaches the delegate later and the
    // camera stops.
    ASSERT_TRUE(camera->startRunning());
    advance(1);
    EXPECT_EQ(log->failures.size(), 1u);
    EXPECT_TRUE(log->codes.empty());
    EXPECT_FALSE(camera->isRunning());
}

}  // namespace fake_camera_test
} // namespace media
