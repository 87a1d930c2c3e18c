/*
 * Declares the start page, which is its own delegate for requests, picture loading, scrolling and
 * alerts, so their results come back to one object. Requests and loaders report through the
 * overridden callbacks, and the private helpers work on shared state: the banner's index,
 * direction and timer, the view pointers and the observer tokens. The views are held by shared
 * pointers that start out null, or in vectors that start out empty, and the public accessors hand
 * them out as references.
 */
#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "core/transfer/ImageLoaderDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
// Forward declarations are enough here because the class holds these types only through shared_ptr
// and names them only by reference, so including this header does not pull in theirs.
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
} // namespace ui

// The pupil's start page, the content of the main container: a three-page picture banner that turns by
// itself every 5 s (0, 1, 2, 1, 0, ...), the name and school line, the menu button (not for the guest),
// seven feature buttons (tags 1 to 7; the guest is refused 2, 5 and 7), the red dots of unread messages,
// unread homework and notebook words, and the version gate that closes the application when the server
// no longer accepts the installed version.
class MainViewController : public ui::ViewController,
                           public RequestManagerDelegate,
                           public ImageLoaderDelegate,
                           public ui::ScrollViewDelegate,
                           public ui::AlertViewDelegate {
public:
    static constexpr int kPageCount = 3;
    static constexpr int kIndicatorTag = 20;
    // Both alerts answer through the one alertClickedButton, so these two tags must stay different
    // from each other.
    static constexpr int kVersionAlertTag = 888;
    static constexpr int kNoLessonAlertTag = 889;
    static constexpr double kTurnInterval = 5.0;
    // Must stay below kTurnInterval: a turn of 1.5 s started every 5.0 s leaves 3.5 s in which the
    // picture stands still.
    static constexpr double kTurnDuration = 1.5;
    static constexpr double kExitDuration = 0.5;

    MainViewController();
    ~MainViewController() override;

    const std::array<std::string, kPageCount>& adImageUrls() const { return adImageUrls_; }
    int currentAdIndex() const { return currentAdIndex_; }
    bool isBannerTurning() const;
    // The references returned here and below do not keep a view alive; they are good only while
    // the controller still holds it.
    ui::ScrollView& scrollView();
    ui::ImageView& adView(int page);
    ui::Label& stuInfoLabel();
    ui::Button& showMenueButton();
    ui::Button& featureButton(int tag);
    ui::ImageView& redIcon();
    ui::ImageView& homeworkRedIcon();
    ui::ImageView& twoMinuteRedIcon();

    void buttonAction(int tag);
    void showMenueAction();
    void scrollAds();
    void exitApplication();

    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    // A failed request is dropped without a message, and nothing on the page changes because of
    // it.
    void requestTypeDidFailWithError(int, const RequestErrorPtr&, const RequestObject&) override {}
    // ImageLoaderDelegate
    void imageDidLoad(const ImagePtr& image, const std::shared_ptr<ImageLoader>& loader) override;
    void imageDidFailedLoad(const std::shared_ptr<ImageLoader>& loader) override;
    // ScrollViewDelegate
    void scrollViewDidScroll(ui::ScrollView& view) override;
    void scrollViewWillBeginDragging(ui::ScrollView& view) override;
    void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;
    // AlertViewDelegate
    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<MainViewController> self();
    static bool isGuest();
    void setUpBanner();
    void showLoadedPicture(const std::shared_ptr<ImageLoader>& loader, const ImagePtr& image);
    void restartBannerTimer();
    void stopBannerTimer();
    void showNameLine();
    void openCurrentLesson();
    void push(std::shared_ptr<ui::ViewController> screen);
    void showDot(ui::ImageView& dot, bool shown);
    void checkVersion(const RequestObject& result);

    std::array<std::string, kPageCount> adImageUrls_;
    std::vector<std::shared_ptr<ImageLoader>> imageLoaders_;
    std::vector<std::shared_ptr<ui::ImageView>> adViews_;
    int currentAdIndex_ = 0;
    // The index alone cannot give the next page: from page 1 the banner goes on to 2 or back to 0,
    // depending on the way it was moving.
    bool scrollRightDirection_ = true;
    std::shared_ptr<fnd::Timer> animationTimer_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> stuInfoLabel_;
    std::shared_ptr<ui::Button> showMenueButton_;
    std::vector<std::shared_ptr<ui::Button>> featureButtons_;
    std::shared_ptr<ui::ImageView> redIcon_, homeworkRedIcon_, twoMinuteRedIcon_;
    // Members are destroyed in reverse order, so tokens declared last go first, while the dots
    // above them still exist.
    fnd::ObserverToken redIconObserver_, homeworkObserver_;
};
