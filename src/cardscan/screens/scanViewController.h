#pragma once

#include "cardscan/screens/CardKeyStore.h"
#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/MemoryWarning.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class OtherHomeworkInfo;
namespace fnd {
class Timer;
}
namespace media {
class Camera;
}
class PictureTitleBar;
namespace ui {
class CameraPreviewView;
class ImageView;
class Label;
}

// The answer-card camera for one website homework: fetches the homework's answer key (request 29, kept under
// "pcWorkAnswer"), shows the live camera picture with a moving scan line, reads the camera's newest picture
// every 3 seconds and opens the result screen with the first card it reads. Nothing is read, and no key reply
// heard, once the screen has left.
class scanViewController : public ui::ViewController, public RequestManagerDelegate, public ui::MemoryWarning::Receiver {
public:
    static constexpr double kSnapshotInterval = 3.0;
    static constexpr double kLineInterval = 0.01;
    static constexpr int kLineSteps = 100;

    scanViewController();
    ~scanViewController() override;

    void setScanOtherHome(std::shared_ptr<OtherHomeworkInfo> homework) { scanOtherHome_ = std::move(homework); }
    const std::shared_ptr<OtherHomeworkInfo>& scanOtherHome() const { return scanOtherHome_; }
    // The answers of the last reading, one text per answer strip.
    const std::vector<std::string>& ansArray() const { return ansArray_; }
    ui::ImageView& scanLine() { return view(), *line_; }
    // Under the camera picture: what to change when a snapshot was not read; hidden until one was not.
    ui::Label& hintLabel() { return view(), *hint_; }
    // The screen's own title bar (the navigation bar is hidden while the screen shows) and the camera picture.
    PictureTitleBar& titleBar() { return view(), *titleBar_; }
    ui::CameraPreviewView& preview() { return view(), *preview_; }
    // The title bar's height: 46 points, 56 on a tablet.
    static double titleBarHeight();

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void didReceiveMemoryWarning() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<scanViewController> self();
    void loadViews();
    void startCamera();
    void animation1();
    void placeLine();
    void compareImageHist();
    void showResult(std::vector<std::string> answers, std::string number);
    void popSelf();

    std::shared_ptr<OtherHomeworkInfo> scanOtherHome_;
    std::optional<CardKeyStore::Entry> fetchedKey_;  // the key fetched for scanOtherHome_
    std::vector<std::string> ansArray_;
    std::shared_ptr<fnd::Timer> m_timer_, l_timer_;
    std::shared_ptr<ui::ImageView> line_;
    std::shared_ptr<ui::Label> hint_;
    std::shared_ptr<PictureTitleBar> titleBar_;
    std::shared_ptr<ui::CameraPreviewView> preview_;
    std::shared_ptr<media::Camera> camera_;
    int num_ = 0;
    bool upOrdown_ = false;
    bool showAlert_ = false;
    bool appearedBefore_ = false;
};
