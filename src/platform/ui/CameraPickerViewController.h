#pragma once

#include "platform/media/Camera.h"
#include "platform/media/CameraDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// The camera picker: the live picture of `media::MediaDevices::current()->camera()` over the whole screen and,
// in a bar along the bottom, "取消" and the round shutter button (named kShutterName). The camera runs while
// the picker is on screen. The shutter takes the camera's newest picture as the shot and writes it as a PNG
// file into the home's tmp folder; before the first picture it shows the hint kNoPictureYet. Without a
// camera (or when it fails) the picker says kNoCamera and only "取消" does something.
//
// Present it; it dismisses itself and, once the dismissal has ended, calls the completion with the shot's path
// (nothing when the pupil cancelled). The picker does not keep the shot: a caller that wants it in the
// photo album saves it there:
//
//     auto camera = std::make_shared<ui::CameraPickerViewController>([weak](std::optional<std::string> shot) {
//         if (!shot) return;
//         media::PhotoAlbum::standard().save(*shot);
//         if (auto chat = weak.lock()) chat->send(*shot);
//     });
//     presentViewController(camera, true);
class CameraPickerViewController : public ViewController, public media::CameraDelegate {
public:
    static constexpr const char* kShutterName = "shutter";
    static constexpr const char* kNoCamera = "没有可用的相机";
    static constexpr const char* kNoPictureYet = "相机还没有画面，请稍候";
    static constexpr const char* kNotWritten = "照片保存失败";
    static constexpr double kBarHeight = 96;

    using Completion = std::function<void(std::optional<std::string> shot)>;

    explicit CameraPickerViewController(Completion completion);
    ~CameraPickerViewController() override;

    // The shutter and "取消"; each ends the picker once (the shutter only with a picture).
    void takePicture();
    void cancel();

    CameraPreviewView& preview() { return view(), *preview_; }
    Button& shutterButton() { return view(), *shutter_; }
    // The camera while the picker is on screen, else nullptr.
    const std::shared_ptr<media::Camera>& camera() const { return camera_; }

    void cameraDidFail(media::Camera& camera, const std::string& error) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void stopCamera();
    void finish(std::optional<std::string> shot);
    static std::optional<std::string> writeShot(const media::CameraFrame& frame);

    Completion completion_;
    std::shared_ptr<media::Camera> camera_;
    std::shared_ptr<CameraPreviewView> preview_;
    std::shared_ptr<Button> shutter_;
    std::shared_ptr<Label> noCamera_;
    bool finished_ = false;
};

} // namespace ui
