#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/media/AudioPlayerDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace media {
class AudioPlayer;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class View;
class NavigationController;
} // namespace ui

// The first screen of every launch. It settles the device code (secret store, else the hardware
// address, else a code from the central server), copies the default banner pictures on a first launch,
// sets the audio route, plays a greeting chosen by how long the pupil was away, shows the first-run pages
// once per version and hands over: to the main container when auto-login has a user name, else to a new
// login screen in a new navigation container. The start-up work runs on the main loop in short steps.
class SplashViewController : public ui::ViewController,
                             public RequestManagerDelegate,
                             public media::AudioPlayerDelegate {
public:
    static constexpr const char* kVersionKey = "kAppVersion";
    static constexpr const char* kWithheldAddress = "02-00-00-00-00-00";
    static constexpr std::size_t kDeviceCodeLength = 17;
    static constexpr double kFadeSeconds = 0.75;
    static constexpr const char* kSkipName = "跳过";
    static constexpr const char* kApplicationName = "Parlora";

    // Where the hand-over puts a new login flow: the application delegate's navigation container.
    using LoginFlowSetter = std::function<void(std::shared_ptr<ui::NavigationController>)>;

    SplashViewController();
    ~SplashViewController() override;

    // The secret-store key (and account) of the device code and the key inside its dictionary.
    static std::string deviceCodeItem();
    static std::string deviceCodeKey();
    // The greeting for a pupil last seen at `last` (none: never), today being `now`.
    static std::string greetingFile(const std::optional<fnd::Date>& last, const fnd::Date& now);

    void setLoginFlowSetter(LoginFlowSetter setter) { loginFlowSetter_ = std::move(setter); }
    // Where the hardware address comes from (the machine's first network interface; tests replace it).
    std::function<std::optional<std::string>()> hardwareAddress;

    void playOverAction();
    void newFeatureDidApper();
    void nextAction();
    void removeSplashView();

    bool isPlayOver() const { return isPlayOver_; }
    bool isGetBindInfo() const { return isGetBindInfo_; }
    bool hasHandedOver() const { return handedOver_; }
    const std::shared_ptr<media::AudioPlayer>& player() const { return player_; }
    ui::Button& nextButton() { return view(), *nextButton_; }

    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    // AudioPlayerDelegate
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<SplashViewController> self();
    static void addLaunchPicture(ui::View& root);
    // Step 1: true when the device code is settled, false while request 13 runs.
    bool settleDeviceCode();
    void storeDeviceCode(const std::string& code);
    // Steps 2 to 5, each its own turn of the main loop.
    void startInitData();
    void post(void (SplashViewController::*step)());
    void copyFirstLaunchFiles();
    void setAudioRoute();
    void startGreeting();
    void didInitData();
    void handOverToLogin();
    void fadeIn(ui::View& shown);

    bool isPlayOver_ = false;
    bool isGetBindInfo_ = false;
    bool initStarted_ = false;
    bool handedOver_ = false;
    std::shared_ptr<media::AudioPlayer> player_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
    LoginFlowSetter loginFlowSetter_;
};
