// The camera picker shows the camera while on screen; its shutter takes the newest picture as a PNG file that
// the caller can keep in the album.
#include "MediaScreenTest.h"

#include "platform/media/FrameDecoder.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/CameraPickerViewController.h"

namespace kittest {
namespace camera_picker_test {

// The picker's callback captures this fixture and appends to its results, so a test can tell
// whether the picker answered, how often and with what.
class CameraPickerTest : public MediaScreenTest {
protected:
    std::shared_ptr<ui::CameraPickerViewController> makePicker()
    {
        // The callback receives the path of the picture file, or no value when the user cancels.
        return std::make_shared<ui::CameraPickerViewController>(
            [this](std::optional<std::string> shot) { results.push_back(std::move(shot)); });
    }
    // Searched for on each call, since the button can be found only while the picker is on screen;
    // the tests dereference the result directly.
    ui::View* shutter() { return driver().findByName(ui::CameraPickerViewController::kShutterName); }

    std::vector<std::optional<std::string>> results;
};

TEST_F(CameraPickerTest, TheShutterTakesTheNewestPictureAndTheCallerKeepsItInTheAlbum)
{
    const auto first = picture(home() / "shots" / "first.png", 0xFF0000);
    const auto second = picture(home() / "shots" / "second.png", 0x00FF00);
    // The pictures come half a second apart, so the second is the newest by the time the shutter
    // is tapped.
    media().setCameraShots({{first}, {second}}, 0.5);
    auto picker = makePicker();
    present(picker);  // one second: both pictures have come
    auto camera = picker->camera();
    ASSERT_TRUE(camera && camera->isRunning());
    EXPECT_NE(picker->preview().describe().find("camera: 6x4"), std::string::npos) << "the preview shows the camera";
    // Taken before the tap, because the shot stops the camera. PNG loses nothing, so the decoded
    // file must match this frame pixel for pixel.
    const auto newest = camera->latestFrame();

    ASSERT_TRUE(driver().tap(*shutter()));
    EXPECT_FALSE(camera->isRunning()) << "the camera stops with the shot";
    // Gives the picker time to leave the screen before the result is checked.
    driver().advance(1);
    EXPECT_FALSE(presenting());
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]);
    const std::filesystem::path shot = *results[0];
    EXPECT_EQ(shot.parent_path(), home() / "tmp");
    const auto taken = media::FrameDecoder::decodeFile(shot);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixels, newest->pixels);
    // The top byte is full opacity; the rest is the 0x00FF00 given to the second picture.
    EXPECT_EQ(taken->argb(0, 0), 0xFF00FF00u) << "the second picture";

    auto album = media::PhotoAlbum::standard();
    const auto kept = album.save(shot);
    ASSERT_TRUE(kept);
    // The name returned by save is the one the album lists, so the caller can use it to find the
    // picture again.
    EXPECT_EQ(album.pictures(), std::vector<std::string>{*kept});
}

TEST_F(CameraPickerTest, BeforeTheFirstPictureTheShutterOnlySaysWait)
{
    media().setCameraShots({{picture(home() / "shots" / "one.png")}}, 0.5);
    auto picker = makePicker();
    // Presented directly, because the fixture's present() lets a second pass and the first picture
    // would already be there.
    presenter->presentViewController(picker, false);
    ASSERT_TRUE(picker->camera());
    picker->takePicture();  // the camera's first picture is still on its way
    EXPECT_EQ(driver().hints().back(), ui::CameraPickerViewController::kNoPictureYet);
    EXPECT_TRUE(presenting());
    // The half second separates one picture from the next; the first comes sooner, so 0.1 s is
    // enough.
    driver().advance(0.1);
    picker->takePicture();
    driver().advance(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]);
}

TEST_F(CameraPickerTest, WithoutACameraOnlyCancelWorksAndHandsOverNothing)
{
    // An empty list of shots stands for a device without a camera.
    media().setCameraShots({});
    auto picker = makePicker();
    present(picker);
    EXPECT_TRUE(driver().findByText(ui::CameraPickerViewController::kNoCamera));
    // The shutter is still in the view tree, but the tap must be refused.
    EXPECT_FALSE(driver().tap(*shutter()));
    ASSERT_TRUE(driver().tap("取消"));
    driver().advance(1);
    EXPECT_FALSE(presenting());
    // Cancelling calls back exactly once with no value, so the caller learns that the picker is
    // done.
    EXPECT_EQ(results, (std::vector<std::optional<std::string>>{std::nullopt}));
}

}  // namespace camera_picker_test
} // namespace kittest
