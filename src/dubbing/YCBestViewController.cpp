/*
 * Plays one video full screen and tells its delegate when the screen is done. Each appearance
 * creates a player and shows a loading indicator; the Playing state then uncovers the picture,
 * while a delayed check gives up on a player that isn't ready. Back, done, the end of playback and
 * a dismissed failure alert all end in mediaPlayerPlaybackFinished. The screen doesn't close
 * itself; that is left to the delegate.
 */
#include "dubbing/YCBestViewController.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/foundation/Log.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

YCBestViewController::YCBestViewController() : ui::ViewController("YCBestViewController") {}

// Cancels a readiness check that is still waiting; check_ is 0 once the check has run.
YCBestViewController::~YCBestViewController()
{
    if (auto loop = fnd::RunLoop::main())
        loop->cancel(check_);
}

// Needs a shared_ptr owner, so it can't be called from the constructor or destructor.
std::shared_ptr<YCBestViewController> YCBestViewController::self()
{
    return std::static_pointer_cast<YCBestViewController>(shared_from_this());
}

std::string YCBestViewController::getNetworkUrl() const { return YCVoiceModel::escapedForUrl(videoUrl_); }

void YCBestViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::black());
    movieView_ = std::make_shared<ui::MovieView>(root->bounds());
    movieView_->setName("movieView");
    // Added before the title bar, so the bar covers the top of the picture until playback starts.
    // The done button is a child of this view and moves forward or back with it.
    root->addSubview(movieView_);
    // The player's own control: its done button, shown on the picture once playing (larger on a tablet), in the
    // middle of the title bar's height.
    using ui::KitTypeSizes;
    const ui::Size done{KitTypeSizes::pick(60, 86), KitTypeSizes::pick(32, 46)};
    doneButton_ = std::make_shared<ui::Button>(
        ui::Rect{w - done.width - KitTypeSizes::pick(10, 14), (top - done.height) / 2, done.width, done.height});
    doneButton_->setName("doneButton");
    doneButton_->setTitle("完成");
    doneButton_->titleLabel().setFont(ui::Font::system(KitTypeSizes::pick(18, 24)));
    doneButton_->setTitleColor(ui::Color::whiteColor());
    doneButton_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.5));
    doneButton_->layer().cornerRadius = 4;
    // Captures a plain this because the controller owns the button, and a shared pointer here
    // would form a cycle.
    doneButton_->addTarget([this](ui::Control&) { doneBtn_Pressed(); }, ui::TouchUpInside);
    doneButton_->setHidden(true);
    movieView_->addSubview(doneButton_);
    headerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, top});
    headerView_->setName("headerView");
    headerView_->setBackgroundColor(ui::Color::rgb(233, 30, 99));
    // Sits on the bottom edge of the title bar: with a title height of 64, the 44-point button
    // starts at y = 20.
    auto back = std::make_shared<ui::Button>(ui::Rect{0, top - 44, 44, 44});
    back->setName("back");
    back->setImage(ui::Image::named("fanhui.png"));
    back->addTarget([this](ui::Control&) { backBtn_Pressed(); }, ui::TouchUpInside);
    headerView_->addSubview(back);
    root->addSubview(headerView_);
    setView(root);
}

void YCBestViewController::makePlayer()
{
    moviePlayer_ = media::MediaDevices::current()->makeMoviePlayer(getNetworkUrl());
    // Set before prepareToPlay and play, so that state changes they cause reach this screen.
    moviePlayer_->setDelegate(self());
    movieView_->setPlayer(moviePlayer_);
    moviePlayer_->prepareToPlay();
    moviePlayer_->play();
}

void YCBestViewController::viewWillAppear(bool)
{
    moviePlayer_.reset();
    makePlayer();
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("加载中...");
    // An earlier Playing state may have sent the title bar behind the picture; the back button has
    // to be reachable again while the new player loads.
    view().bringSubviewToFront(headerView_.get());
}

void YCBestViewController::viewDidAppear(bool)
{
    // Both references are weak, so the waiting check keeps neither the screen nor the player
    // alive. Binding it to this appearance's player also stops it from judging a later one.
    std::weak_ptr<YCBestViewController> weak = self();
    std::weak_ptr<media::MoviePlayer> player = moviePlayer_;
    check_ = fnd::RunLoop::main()->postAfter(fnd::seconds(kReadinessCheck), [weak, player] {
        if (auto screen = weak.lock()) {
            screen->check_ = 0;
            screen->checkTimeOut(player);
        }
    });
}

// Detaches the player before dropping it, so that late callbacks don't reach a screen that has
// gone. hasDisappear_ makes a check that is still waiting return without an alert.
void YCBestViewController::viewDidDisappear(bool)
{
    hasDisappear_ = true;
    if (moviePlayer_)
        moviePlayer_->setDelegate({});
    moviePlayer_.reset();
    hideHud();
}

void YCBestViewController::checkTimeOut(const std::weak_ptr<media::MoviePlayer>& weakPlayer)
{
    auto player = weakPlayer.lock();
    if (hasDisappear_ || !player || player->isReadyForDisplay())
        return;
    // Detached before stopping, so that the stop can't report a finish while the alert is up; the
    // delegate hears of it once the alert is answered.
    player->setDelegate({});
    player->stop();
    hideHud();
    alert_ = ui::AlertView::make("", "数据异常,加载失败", std::nullopt, {"确定"});
    std::weak_ptr<YCBestViewController> weak = self();
    alert_->showWithCompletion([weak](int) {
        if (auto screen = weak.lock()) {
            screen->alert_.reset();
            if (screen->moviePlayer_)
                screen->moviePlayer_->stop();
            screen->mediaPlayerPlaybackFinished();
        }
    });
}

// Reached from playback start, the failed check and disappearance; clearing hud_ makes repeated
// calls harmless.
void YCBestViewController::hideHud()
{
    if (hud_)
        hud_->hide(false);
    hud_.reset();
}

void YCBestViewController::mediaPlayerPlaybackFinished()
{
    if (auto delegate = delegate_.lock())
        delegate->moviePlayerControllerDidFinishPlay(*this);
}

void YCBestViewController::backBtn_Pressed()
{
    if (moviePlayer_) {
        // Without this, stopping could also arrive through moviePlayerDidFinish and notify the
        // delegate twice.
        moviePlayer_->setDelegate({});
        moviePlayer_->stop();
    }
    mediaPlayerPlaybackFinished();
}

void YCBestViewController::doneBtn_Pressed() { backBtn_Pressed(); }

void YCBestViewController::moviePlayerPlaybackStateDidChange(media::MoviePlayer& player)
{
    using State = media::MoviePlayer::PlaybackState;
    const State state = player.playbackState();
    // Pausing or stopping leaves the layout alone, so the picture and its done button stay in
    // front.
    if (state == State::Stopped || state == State::Paused)
        return;
    if (state == State::Playing) {
        // Swaps the stacking set up in loadView: the picture now covers the title bar, and the
        // done button takes over from back.
        view().sendSubviewToBack(headerView_.get());
        view().bringSubviewToFront(movieView_.get());
        doneButton_->setHidden(false);
        hideHud();
        return;
    }
    fnd::Log::info("player", "播放状态:" + std::to_string(static_cast<long>(state)));
}

void YCBestViewController::moviePlayerLoadStateDidChange(media::MoviePlayer& player)
{
    // The load state is a set of bits and stalled is tested first, so a state with both bits is
    // logged as stalled. Loading affects nothing but the log.
    const int load = player.loadState();
    if (load & media::MoviePlayer::LoadStalled)
        fnd::Log::info("player", "stalled");
    else if (load & media::MoviePlayer::LoadPlayable)
        fnd::Log::info("player", "playable");
    else
        fnd::Log::info("player", "unkonw");
}

// The reason text is ignored: however playback ended, the delegate gets the same notice.
void YCBestViewController::moviePlayerDidFinish(media::MoviePlayer&, const std::string&)
{
    mediaPlayerPlaybackFinished();
}
