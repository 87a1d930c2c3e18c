#pragma once

#include "cardscan/screens/scanQRDelegate.h"
#include "platform/media/CameraDelegate.h"
#include "platform/media/NormalisedRect.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace fnd {
class Timer;
}
namespace media {
class Camera;
}
namespace ui {
class Button;
class Label;
} // namespace ui

// The QR scanner, presented over a screen: the camera picture under a square frame with the area around it
// dimmed, a hint above it and a line moving down the frame. The first QR code inside the camera's rectangle
// of interest stops the camera, goes to the delegate once, and the scanner dismisses itself. Back dismisses
// it without a call. Without a camera it stays open, showing its frame and hint. The camera starts once the
// scanner is in place, so that no code arrives while it is still being presented.
class ScanQRViewController : public ui::ViewController, public media::CameraDelegate {
public:
    static constexpr double kLineInterval = 0.2;
    static constexpr double kLineStep = 5;
    static constexpr double kLineAnimation = 0.1;
    static constexpr double kBarHeight = 44;
    static constexpr media::NormalisedRect kRectOfInterest{0.2, 0.2, 0.8, 0.8};
    static constexpr const char* kHint = "将二维码放于下面扫描框内";

    ScanQRViewController();
    ~ScanQRViewController() override;

    void setDelegate(std::weak_ptr<scanQRDelegate> delegate) { delegate_ = std::move(delegate); }

    ui::View& viewPreview() { return view(), *viewPreview_; }
    ui::View& boxView() { return view(), *boxView_; }
    ui::View& scanLayer() { return view(), *scanLayer_; }
    ui::Label& remindLabel() { return view(), *remindLabel_; }
    ui::Button& backBtn() { return view(), *backBtn_; }
    const std::string& downloadUrl() const { return downloadUrl_; }
    bool isReading() const { return reading_; }

    // True when the camera could be opened; then the camera reads QR codes and the line moves.
    bool startReading();
    void stopReading();
    void backBtnClick();
    void moveScanLayer();

    void cameraDidReadQrCode(media::Camera& camera, const std::string& text) override;

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ScanQRViewController> self();
    void buildBar(ui::View& root, double width);
    void buildFrame(double width, double height);

    std::weak_ptr<scanQRDelegate> delegate_;
    std::shared_ptr<media::Camera> camera_;
    std::shared_ptr<fnd::Timer> timer_;
    std::string downloadUrl_;
    bool reading_ = false;
    std::shared_ptr<ui::View> viewPreview_, boxView_, scanLayer_;
    std::shared_ptr<ui::Label> remindLabel_;
    std::shared_ptr<ui::Button> backBtn_;
};
