/*
 * Builds a screen that plays a short sample through a lazily made audio player and then opens the
 * test player. A tap on the round button goes through samplePlayer, which also sets up the audio
 * session, and starts the tick that redraws the ring from the player's position. The end of the
 * sample, a route change and the screen's disappearance lead to pause(), which puts the ring back
 * to idle. That helper returns early while the player is playing, so callers halt the player
 * first. The player is dropped when the screen disappears and made again on the next tap.
 */
#include "exams/YCListeningViewController.h"

#include "exams/YCListeningTestViewController.h"
#include "exams/checks/DeviceCheckParts.h"
#include "exams/checks/ProgressTick.h"
#include "exams/views/YCHeight.h"
#include "exams/views/MPUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/MediaNotifications.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"

namespace {
constexpr const char* kTag = "YCListening";
constexpr double kTitleHeight = 64;
// pause() puts the idle image back, while kAppearImage is shown from each appearance of the screen
// until the first play or pause.
constexpr const char* kIdleImage = "yc_prepareTest_play";
constexpr const char* kAppearImage = "yc_prepareTest_playrecord_selected";
constexpr const char* kPlayingImage = "yc_prepareTest_stoprecord";

media::AudioSession& session() { return media::MediaDevices::current()->audioSession(); }
} // namespace

YCListeningViewController::YCListeningViewController(std::string otherHomeworkId)
    : ui::ViewController("YCListeningViewController"), otherHomeworkId_(std::move(otherHomeworkId))
{
}

YCListeningViewController::~YCListeningViewController()
{
    // The tick is created in viewDidLoad, so a screen whose view was never loaded has none.
    if (tick_) tick_->stop();
    fnd::NotificationCenter::defaultCenter().removeObserver(routeObserver_);
}

std::shared_ptr<YCListeningViewController> YCListeningViewController::self()
{
    // Needs a shared_ptr to own the screen already, so it can't be called from the constructor.
    return std::static_pointer_cast<YCListeningViewController>(shared_from_this());
}

void YCListeningViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    titleView_ = YCTitleView::loaded({0, 0, screen.width, kTitleHeight});
    // On a tablet the check spreads down the taller screen in the larger type.
    const auto sized = &YCHeight::sized;  // the tablet's value, then the phone's
    description_ = DeviceCheckParts::label("discriptionLabel", "", 15);
    // Tops are offsets below the title bar: on a phone the description starts at 64 + 16 = 80, on
    // a tablet at 64 + 40 = 104.
    description_->setFrame(DeviceCheckParts::textFrame(screen.width, kTitleHeight + sized(40, 16), sized(100, 60)));
    listenText_ = DeviceCheckParts::label("listenTextLab", "您将听到：", 16);
    listenText_->setFrame(DeviceCheckParts::textFrame(screen.width, kTitleHeight + sized(220, 90), sized(32, 24)));
    hello_ = DeviceCheckParts::label("hello_Lab", "A: Hello! How are you?", 15);
    hello_->setFrame(DeviceCheckParts::textFrame(screen.width, kTitleHeight + sized(270, 122), sized(32, 22)));
    hi_ = DeviceCheckParts::label("hi_lab", "B: Hi! I'm fine, thank you.", 15);
    hi_->setFrame(DeviceCheckParts::textFrame(screen.width, kTitleHeight + sized(314, 148), sized(32, 22)));
    ring_ = DeviceCheckParts::ring(30, kIdleImage);
    const ui::Size ring = ring_->frame().size;
    // Centred by its own width: a ring 60 wide on a screen 320 wide starts at x = 130.
    ring_->setFrame({(screen.width - ring.width) / 2, kTitleHeight + sized(400, 196), ring.width, ring.height});
    playButton_ = DeviceCheckParts::ringButton("playAudioButton");
    // The button copies the ring's frame, so the ring has to be placed first; it is also added
    // after the ring, to lie over it.
    playButton_->setFrame(ring_->frame());
    confirm_ = DeviceCheckParts::confirmButton();
    confirm_->setFrame(DeviceCheckParts::confirmFrame(screen));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             titleView_, description_, listenText_, hello_, hi_, ring_, playButton_, confirm_})
        root->addSubview(view);
    setView(root);
}

void YCListeningViewController::viewDidLoad()
{
    navigationItem().setHidesBackButton(true);
    titleView_->delegate = self();
    titleView_->setTitleLabelWhithText("听力练习");
    // The tick belongs to the screen, so a strong capture here would form a cycle and the
    // destructor would never run.
    std::weak_ptr<YCListeningViewController> weak = self();
    tick_ = std::make_unique<ProgressTick>([weak] {
        if (auto screen = weak.lock()) screen->updateProgress();
    });
    playButton_->addTarget(ui::weakAction(self(), &YCListeningViewController::palyAutioAction), ui::TouchUpInside);
    confirm_->addTarget(ui::weakAction(self(), &YCListeningViewController::confirmAction), ui::TouchUpInside);
}

void YCListeningViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    DeviceCheckParts::setRingImage(*ring_, kAppearImage);
    DeviceCheckParts::describe(*description_, kDescription);
}

void YCListeningViewController::viewWillDisappear(bool)
{
    // The order matters: pause() does nothing while the player is playing, and it still reads
    // player_, so the reset comes last.
    if (player_) player_->stop();
    pause();
    player_.reset();
}

// Returns the existing player or makes one. On failure player_ stays null, the error is logged and
// the next tap tries again.
media::AudioPlayer* YCListeningViewController::samplePlayer()
{
    if (player_) return player_.get();
    std::string error;
    const std::string path = (fnd::StorageFolders::resourceRoot() / kSampleFile).string();
    player_ = media::MediaDevices::current()->makeAudioPlayer(path, &error);
    if (!player_) {
        fnd::Log::error(kTag, "初始化播放器过程发生错误,错误信息:" + error);
        return nullptr;
    }
    player_->setNumberOfLoops(0);
    player_->setDelegate(std::static_pointer_cast<media::AudioPlayerDelegate>(self()));
    player_->prepareToPlay();
    session().setCategory(media::AudioSession::Category::Playback);
    session().setActive(true);
    // The observer outlives the player, which is remade after each disappearance. Without this
    // test every new player would add another observer and overwrite the token the destructor
    // needs to remove the earlier one.
    if (!routeObserver_.id) {
        std::weak_ptr<YCListeningViewController> weak = self();
        routeObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
            media::kAudioSessionRouteChangeNotification, nullptr, [weak](const fnd::Notification& note) {
                if (auto screen = weak.lock()) screen->routeChange(note.userInfo);
            });
    }
    return player_.get();
}

void YCListeningViewController::palyAutioAction()
{
    media::AudioPlayer* player = samplePlayer();
    // A tap during playback is ignored; it neither restarts nor pauses the sample.
    if (!player || player->isPlaying()) return;
    player->play();
    DeviceCheckParts::setRingImage(*ring_, kPlayingImage);
    tick_->resume();
}

void YCListeningViewController::updateProgress()
{
    // Guards the division below when there is no player or no known length. At 1.5 s of a 6 s
    // sample the ring gets 0.25.
    if (!player_ || player_->duration() <= 0) return;
    ring_->setProgress(static_cast<float>(player_->currentTime() / player_->duration()));
}

void YCListeningViewController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool)
{
    // The success flag is ignored, so a failed playback resets the screen too. The player is kept
    // for another tap.
    pause();
    session().setActive(false);
}

void YCListeningViewController::pause()
{
    if (player_ && player_->isPlaying()) return;
    if (player_) player_->pause();
    ring_->setProgress(0);
    DeviceCheckParts::setRingImage(*ring_, kIdleImage);
    if (tick_) tick_->pause();
}

// Earphones taken out while the sample plays: the sample stops rather than going on through the loudspeaker.
void YCListeningViewController::routeChange(const nlohmann::json& userInfo)
{
    // value() throws on JSON that isn't an object, so the notification must carry one; a missing
    // reason counts as 0.
    const int reason = userInfo.value("reason", 0);
    if (reason != static_cast<int>(media::AudioSession::RouteChangeReason::OldDeviceUnavailable)) return;
    const nlohmann::json previous = userInfo.value("previousRoute", nlohmann::json::array());
    // Just the first entry of the previous route is compared; a missing or empty route ends the
    // handling here.
    if (previous.empty() || previous[0] != media::AudioSession::kHeadphones) return;
    fnd::Log::info(kTag, "earphones unplugged");
    // Halting the player first lets the pause() below get past its early return and reset the ring
    // and tick. The player isn't rewound here, and player_ may be null, as the observer stays
    // after the screen disappears.
    if (player_ && player_->isPlaying()) player_->pause();
    pause();
}

void YCListeningViewController::confirmAction()
{
    // Silences the sample before the test screen is pushed; the ring is left as it is until
    // viewWillDisappear resets it.
    if (player_ && player_->isPlaying()) {
        player_->pause();
        tick_->pause();
    }
    auto player = std::make_shared<YCListeningTestViewController>(otherHomeworkId_);
    if (auto* navigation = navigationController()) navigation->pushViewController(player, true);
}

void YCListeningViewController::YCTitleViewBackButtonClick()
{
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
