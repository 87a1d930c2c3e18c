#pragma once

#include "exams/views/RingImageProgressView.h"
#include "exams/views/YCTitleView.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

class ProgressTick;

// The earphone check before a listening test: the round play button plays the sample "wavpath/hello.wav" with
// its ring following the playback every 0.05 s; the pupil may go on to the test at any time, and the homework id
// the paper list gave is handed to the test player. Unplugged earphones pause the sample.
class YCListeningViewController : public ui::ViewController,
                                  public YCTitleViewDelegate,
                                  public media::AudioPlayerDelegate {
public:
    static constexpr const char* kSampleFile = "wavpath/hello.wav";
    static constexpr const char* kDescription = "点击下方的播放按钮，您将听到以下内容。";

    explicit YCListeningViewController(std::string otherHomeworkId);
    ~YCListeningViewController() override;

    const std::string& otherHomeworkId() const { return otherHomeworkId_; }
    RingImageProgressView& playAudioProgress() { return view(), *ring_; }
    ui::Button& playButton() { return view(), *playButton_; }
    ui::Button& confirmBtn() { return view(), *confirm_; }
    ui::Label& discriptionLabel() { return view(), *description_; }
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return player_; }

    void palyAutioAction();
    void confirmAction();
    void YCTitleViewBackButtonClick() override;
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<YCListeningViewController> self();
    media::AudioPlayer* samplePlayer();
    void updateProgress();
    void pause();
    void routeChange(const nlohmann::json& userInfo);

    std::string otherHomeworkId_;
    std::shared_ptr<media::AudioPlayer> player_;
    std::unique_ptr<ProgressTick> tick_;
    fnd::ObserverToken routeObserver_;
    std::shared_ptr<YCTitleView> titleView_;
    std::shared_ptr<RingImageProgressView> ring_;
    std::shared_ptr<ui::Button> playButton_, confirm_;
    std::shared_ptr<ui::Label> description_, listenText_, hello_, hi_;
};
