/*
 * Runs the start-up while a greeting plays, then hands over to the main screen or the login
 * screen. Once a device code is settled or given up on, a chain of posted steps copies files, sets
 * the audio route and starts the greeting. Two flags gate the hand-over: isGetBindInfo_ rises at
 * the end of the chain, isPlayOver_ when the greeting ends, is skipped or cannot play. Whichever
 * comes second leads through newFeatureDidApper, which may put the new-feature pages in between,
 * and handedOver_ lets nextAction act just once.
 */
#include "shell/SplashViewController.h"

#include "core/AppClock.h"
#include "core/AppInfo.h"
#include "core/CHKeychain.h"
#include "core/DataSource.h"
#include "core/DeviceCode.h"
#include "core/ScreenHelpers.h"
#include "core/StoragePaths.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"
#include "shell/LoginViewController.h"
#include "shell/MainContainerEntry.h"
#include "shell/NewFeatureController.h"
#include "shell/VersionComparison.h"

#include <filesystem>

namespace {

constexpr const char* kBundleIdentifier = "org.parlora.Parlora";

// Length is the whole test, applied alike to a stored code, a hardware address and a code from the
// server.
bool isUsableCode(const std::string& code) { return code.size() == SplashViewController::kDeviceCodeLength; }

} // namespace

// settleDeviceCode asks for the address through this replaceable function; an empty function
// counts as no address.
SplashViewController::SplashViewController()
    : ui::ViewController(ui::LayoutRegistry::variant("SplashViewController", "_iPad", "_5", "")),
      hardwareAddress([] { return DeviceCode::macAddress(); })
{
}

SplashViewController::~SplashViewController() = default;

std::shared_ptr<SplashViewController> SplashViewController::self()
{
    return std::static_pointer_cast<SplashViewController>(shared_from_this());
}

// The device code is stored under these two names. Changing either would hide a code saved
// earlier, and the device would be given one afresh.
std::string SplashViewController::deviceCodeItem() { return std::string(kBundleIdentifier) + ".allinfo"; }
std::string SplashViewController::deviceCodeKey() { return std::string(kBundleIdentifier) + ".uniquecode"; }

// Compares calendar fields, not elapsed time. Within one month, last opened on the 10th: the 12th
// gives 3day.wav, the 15th gives 7day.wav, the 20th gives hi.wav, and the same day gives
// blank.wav. An earlier month or year, or no earlier date, gives hi.wav.
std::string SplashViewController::greetingFile(const std::optional<fnd::Date>& last, const fnd::Date& now)
{
    constexpr const char* kHi = "wavpath/hi.wav";
    if (!last) return kHi;
    const fnd::DateComponents then = fnd::Calendar::components(*last);
    const fnd::DateComponents today = fnd::Calendar::components(now);
    const int days = today.day - then.day;
    if (then.year < today.year || (then.year == today.year && then.month < today.month) ||
        (then.year == today.year && then.month == today.month && days > 7))
        return kHi;
    if (days >= 3 && days <= 7) return "wavpath/7day.wav";
    if (days >= 1 && days <= 2) return "wavpath/3day.wav";
    return "wavpath/blank.wav";
}

// Views and life cycle -------------------------------------------------------------------------

void SplashViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    addLaunchPicture(*root);
    activityView_ = std::make_shared<ui::ActivityIndicatorView>();
    activityView_->color = ui::Color::gray();
    activityView_->setCenter({screen.width / 2, screen.height * 0.8});
    root->addSubview(activityView_);
    setView(root);
}

// The launch picture while the greeting plays: the application's picture, its name and what it is for.
void SplashViewController::addLaunchPicture(ui::View& root)
{
    const ui::Size screen = root.bounds().size;
    // Every size here grows with this factor: the picture is 160 wide on phones, so it starts at x
    // = 80 on a screen 320 wide, and 256 wide on tablets.
    const double scale = ScreenHelpers::isTablet() ? 1.6 : 1.0, side = 160 * scale;
    const double top = screen.height * 0.22;
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{(screen.width - side) / 2, top, side, side},
                                                   ui::Image::named("LaunchPicture.png"));
    picture->setName("launchPicture");
    root.addSubview(picture);
    const auto line = [&](const std::string& text, ui::Font font, ui::Color colour, double y, double height) {
        auto label = std::make_shared<ui::Label>(ui::Rect{20, y, screen.width - 40, height});
        label->setText(text);
        label->setFont(std::move(font));
        label->setTextColor(colour);
        label->setTextAlignment(ui::TextAlignment::Center);
        root.addSubview(label);
    };
    const double below = top + side + 24 * scale;
    line(kApplicationName, ui::Font::boldSystem(34 * scale), ui::Color::rgb(30, 136, 229), below, 44 * scale);
    line("开口说英语，每天进步一点点", ui::Font::system(16 * scale), ui::Color::rgb(97, 97, 97), below + 48 * scale,
         24 * scale);
}

void SplashViewController::viewDidLoad()
{
    isPlayOver_ = false;
    isGetBindInfo_ = false;
    const ui::Size screen = ui::Device::current().screenSize();
    // As wide as the screen is high and as high as it is wide: it covers the screen in either orientation.
    nextButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, std::max(screen.height, screen.width),
                                                        std::max(screen.height, screen.width)});
    // Added after the launch picture, so it lies on top and a tap anywhere skips the greeting.
    nextButton_->setName(kSkipName);
    nextButton_->addTarget(ui::weakAction(self(), &SplashViewController::playOverAction), ui::TouchUpInside);
    view().addSubview(nextButton_);
}

// The delegate is registered first, because settleDeviceCode may send a request whose answer has
// to arrive here. When it returns false, that answer calls startInitData instead.
void SplashViewController::viewWillAppear(bool)
{
    RequestManager::sharedRequestManager()->addDelegate(self());
    if (settleDeviceCode()) startInitData();
}

void SplashViewController::viewDidAppear(bool) { activityView_->startAnimating(); }

void SplashViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    // The answer is ignored here; the call serves to have the permission requested as the splash
    // goes away.
    if (auto devices = media::MediaDevices::current()) devices->audioSession().requestRecordPermission([](bool) {});
}

// Step 1: the device code -------------------------------------------------------------------------

bool SplashViewController::settleDeviceCode()
{
    // Tries the code in AppInfo, then the keychain, then the hardware address, and returns true at
    // the first usable one. False means that the server has been asked, and start-up waits for its
    // answer, good or bad.
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    if (!info.macAddress.empty()) return true;
    const fnd::ArchiveDictionary item = CHKeychain::load(deviceCodeItem()).asDictionary();
    const auto found = item.find(deviceCodeKey());
    const std::string stored = found == item.end() ? std::string() : found->second.toString();
    if (isUsableCode(stored)) {
        // Copied into AppInfo alone, since it has just come from the keychain.
        info.macAddress = stored;
        return true;
    }
    const std::optional<std::string> address = hardwareAddress ? hardwareAddress() : std::nullopt;
    // An address the system withholds, or none at all, asks the central server for a code.
    if (!address || *address == kWithheldAddress || !isUsableCode(*address)) {
        RequestManager::sharedRequestManager()->genMacAddress();
        return false;
    }
    storeDeviceCode(*address);
    return true;
}

void SplashViewController::storeDeviceCode(const std::string& code)
{
    // The keychain keeps the code for later launches, and AppInfo serves it during this one.
    CHKeychain::save(deviceCodeItem(), fnd::ArchiveDictionary{{deviceCodeKey(), code}});
    DataSource::sharedDataSource()->appInfo()->macAddress = code;
}

void SplashViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeGenUniqueMac) return;
    const nlohmann::json* code = result.json();
    // An answer that is not a string of the right length is dropped. Start-up goes on without a
    // code, and as nothing was stored, the next settleDeviceCode tries again.
    if (code && code->is_string() && isUsableCode(code->get<std::string>())) storeDeviceCode(code->get<std::string>());
    startInitData();
}

void SplashViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    // A failed request must not hold up the start: without this call the splash would stay for
    // good.
    if (type == kRequestTypeGenUniqueMac) startInitData();
}

// Steps 2 to 5: the start-up work, one short step per turn of the main loop ----------------------------

void SplashViewController::post(void (SplashViewController::*step)())
{
    // Steps are queued rather than called directly, so the main loop can draw and take taps
    // between them.
    fnd::RunLoop::main()->post(ui::weakAction(self(), step));
}

void SplashViewController::startInitData()
{
    // viewWillAppear can run more than once, and an answer from the server leads here too; the
    // flag keeps the chain from running twice.
    if (initStarted_) return;
    initStarted_ = true;
    post(&SplashViewController::copyFirstLaunchFiles);
}

void SplashViewController::copyFirstLaunchFiles()
{
    ui::Application::shared().setIdleTimerDisabled(true);
    auto data = DataSource::sharedDataSource();
    if (data->appInfo()->isFirstLaunch) {
        namespace fs = std::filesystem;
        // copy_file does not create folders, so this one has to exist before the loop.
        if (auto folder = EVGetPathWithType(EVPathTypeAnimationDir)) fnd::StorageFolders::ensureFolder(*folder);
        const bool tablet = ScreenHelpers::isTablet();
        for (std::int64_t number = 1; number <= 3; ++number) {
            const std::string name = "Animation" + std::to_string(number) + (tablet ? "_ipad.png" : ".png");
            const auto target = EVGetPathWithType(EVPathTypeAnimationImage, number);
            std::error_code ignored; // a copy whose target exists keeps the old file
            // copy_file returns true just when it has copied, so a file that was already there
            // keeps its permissions too. With the error code passed in, a failed copy does not
            // throw, and start-up continues.
            if (target && fs::copy_file(fnd::StorageFolders::resourceRoot() / "Pictures" / name, *target,
                                        fs::copy_options::skip_existing, ignored))
                fs::permissions(*target, fs::perms::owner_read | fs::perms::owner_write, ignored);  // not the resource's mode
        }
    }
    post(&SplashViewController::setAudioRoute);
}

void SplashViewController::setAudioRoute()
{
    if (auto devices = media::MediaDevices::current()) {
        media::AudioSession& session = devices->audioSession();
        if (session.isInputAvailable()) {
            session.setCategory(media::AudioSession::Category::PlayAndRecord);
            const std::vector<std::string> route = session.currentRoute();
            // A test for the beginning of the name: any first route starting with "Headphone"
            // counts. An empty route counts as no headphones, so the sound goes to the speaker.
            const bool headphones = !route.empty() && route.front().rfind("Headphone", 0) == 0;
            if (!headphones) session.overrideOutputToSpeaker(true);
        }
    }
    // Posted outside the tests, so the chain goes on without audio devices or a microphone.
    post(&SplashViewController::startGreeting);
}

void SplashViewController::startGreeting()
{
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    const std::string file = greetingFile(info.lastOpenDate(), AppClock::now());
    auto devices = media::MediaDevices::current();
    const std::string path = (fnd::StorageFolders::resourceRoot() / file).string();
    player_ = devices ? devices->makeAudioPlayer(path) : nullptr;
    bool playing = false;
    if (player_) {
        player_->setVolume(1.0f);
        // Set before play(), so that the end of even a very short greeting is reported.
        player_->setDelegate(self());
        playing = player_->prepareToPlay() && player_->play();
    }
    // A greeting that cannot be played counts as played, so the hand-over still happens.
    if (!playing) {
        player_.reset();
        isPlayOver_ = true;
    }
    post(&SplashViewController::didInitData);
}

void SplashViewController::didInitData()
{
    // The chain is complete. If the greeting is still playing, nextAction returns at once, and
    // playOverAction carries on when the sound ends.
    isGetBindInfo_ = true;
    if (isPlayOver_) newFeatureDidApper();
    else nextAction();
}

// Steps 6 to 8 ------------------------------------------------------------------------------------

void SplashViewController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) { playOverAction(); }

void SplashViewController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const std::string&) { playOverAction(); }

void SplashViewController::playOverAction()
{
    // The end of the sound, a decoding error and a tap all arrive here. Without a player the flag
    // is left alone, so a tap before the greeting has started skips nothing. If the chain is not
    // finished yet, the call has no further effect and didInitData takes over.
    if (player_) {
        if (player_->isPlaying()) player_->stop();
        player_.reset();
        isPlayOver_ = true;
    }
    newFeatureDidApper();
}

void SplashViewController::newFeatureDidApper()
{
    if (handedOver_ || !isPlayOver_ || !isGetBindInfo_) return nextAction();
    for (const auto& child : childViewControllers())
        if (std::dynamic_pointer_cast<NewFeatureController>(child)) return; // the pages are up already
    auto defaults = fnd::UserDefaults::standard();
    const std::string stored = defaults->string(kVersionKey);
    const std::string current = AppInfo::bundleVersion();
    // Written before the comparison and after the old value was read, so the pages come up once
    // per version, even if the application is closed while they show.
    defaults->setValue(kVersionKey, current);
    defaults->synchronize();
    // The pages appear when no version is stored or the stored one is older; with the same version
    // the hand-over follows directly.
    if (!stored.empty() && VersionComparison::compare(stored, current) >= 0) return nextAction();
    auto pages = std::make_shared<NewFeatureController>();
    pages->view().setFrame(view().bounds());
    addChildViewController(pages);
    view().addSubview(pages->viewPtr());
    // The splash holds the pages as a child, so their callback must hold it weakly to avoid a
    // cycle.
    std::weak_ptr<SplashViewController> weak = self();
    pages->callBack = [weak] {
        if (auto splash = weak.lock()) splash->nextAction();
    };
}

void SplashViewController::nextAction()
{
    if (handedOver_ || !isGetBindInfo_ || !isPlayOver_) return;
    // Set before any transition starts, so a further tap or callback during the fade cannot hand
    // over again.
    handedOver_ = true;
    ui::ViewAnimator::shared().removeAnimations(view());
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    ui::NavigationController* navigation = navigationController();
    // Entering directly takes the stored flag, a user name and a navigation controller; if one is
    // missing, the login screen follows.
    if (info.autoLogin && !info.userName.empty() && navigation) {
        MainContainerEntry::enter(EntryVariant::StartUp, *navigation, this);
        fadeIn(navigation->view());
        return;
    }
    handOverToLogin();
}

void SplashViewController::handOverToLogin()
{
    auto login = std::make_shared<ui::NavigationController>(std::make_shared<LoginViewController>());
    login->setNavigationBarHidden(true);
    // Passes the new login flow on before it is shown.
    if (loginFlowSetter_) loginFlowSetter_(login);
    // The splash view may not be in a window at this point, in which case the key window takes the
    // transition.
    ui::Window* window = view().window();
    if (!window) window = ui::Application::shared().keyWindow();
    if (window) window->transitionToRootViewController(login, kFadeSeconds);
    std::weak_ptr<SplashViewController> weak = self();
    // Cleans up after the same time as the transition takes, so the splash is kept intact while it
    // fades.
    fnd::RunLoop::main()->postAfter(fnd::seconds(kFadeSeconds), [weak] {
        if (auto splash = weak.lock()) splash->removeSplashView();
    });
}

void SplashViewController::fadeIn(ui::View& shown)
{
    shown.setAlpha(0);
    std::weak_ptr<SplashViewController> weak = self();
    // The animation keeps a reference to `shown`, so that view has to live until the fade is over.
    ui::ViewAnimator::shared().animate(
        kFadeSeconds, [&shown] { shown.setAlpha(1); },
        [weak](bool) {
            if (auto splash = weak.lock()) splash->removeSplashView();
        },
        ui::AnimationOptions{0, ui::AnimationCurve::EaseOut});
}

// Releases what could still call back into the splash after the hand-over: the request manager and
// the player.
void SplashViewController::removeSplashView()
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    if (player_) {
        player_->stop();
        player_.reset();
    }
}
