#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MoviePlayerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class YCBestViewController;

// The presenter of the full-screen player; both operations optional, the player calls only the second.
class YCMPMoviePlayerControllerDelegate {
public:
    virtual ~YCMPMoviePlayerControllerDelegate() = default;
    virtual void moviePlayerControllerDidPause(YCBestViewController&) {}
    virtual void moviePlayerControllerDidFinishPlay(YCBestViewController&) {}
};

// Plays a work's video full screen: "加载中..." until playback starts, the top bar with its back button in
// front until then, a readiness check 10 s after appearing ("数据异常,加载失败"), and the finish reported to
// the presenter (end, error, the done button, the back button, the alert), which dismisses the screen.
class YCBestViewController : public ui::ViewController, public media::MoviePlayerDelegate {
public:
    static constexpr double kReadinessCheck = 10.0;

    YCBestViewController();
    ~YCBestViewController() override;

    void setVideoUrl(std::string url) { videoUrl_ = std::move(url); }
    const std::string& videoUrl() const { return videoUrl_; }
    // Held weakly: a check or finish after the presenter has gone does nothing.
    void setDelegate(std::weak_ptr<YCMPMoviePlayerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The percent-escaped address the player is made with.
    std::string getNetworkUrl() const;
    const std::shared_ptr<media::MoviePlayer>& moviePlayer() const { return moviePlayer_; }
    ui::MovieView& movieView() { return view(), *movieView_; }
    ui::View& headerView() { return view(), *headerView_; }
    bool hasDisappear() const { return hasDisappear_; }

    void backBtn_Pressed();
    void doneBtn_Pressed();

    void moviePlayerPlaybackStateDidChange(media::MoviePlayer& player) override;
    void moviePlayerLoadStateDidChange(media::MoviePlayer& player) override;
    void moviePlayerDidFinish(media::MoviePlayer& player, const std::string& error) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<YCBestViewController> self();
    void makePlayer();
    void checkTimeOut(const std::weak_ptr<media::MoviePlayer>& player);
    void mediaPlayerPlaybackFinished();
    void hideHud();

    std::string videoUrl_;
    std::weak_ptr<YCMPMoviePlayerControllerDelegate> delegate_;
    std::shared_ptr<media::MoviePlayer> moviePlayer_;
    std::shared_ptr<ui::MovieView> movieView_;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    std::shared_ptr<ui::AlertView> alert_;
    fnd::RunLoop::TaskId check_ = 0;
    bool hasDisappear_ = false;
};
