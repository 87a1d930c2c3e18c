/*
 * Declares a screen that works through a chain of asynchronous sound steps. The controller is
 * itself the delegate of the recorder, the players and the title view, so a step can go on from
 * the callback that ends the one before it instead of blocking. The recorder, the recording's
 * player and the spoken prompt are held in separate pointers, and the accessors hand out controls
 * and sound objects while the controller keeps its own share of them.
 */
#pragma once

#include "exams/checks/WaveformReader.h"
#include "exams/views/RingImageProgressView.h"
#include "exams/views/YCTitleView.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <string>

// Only declared here and held through unique_ptr below, so the code that destroys one has to see
// the full type.
class ProgressTick;

// The microphone check before a listening-and-speaking test. The record button records the pupil for 5 s
// (44.1 kHz mono into Documents "myRecord.wav"), the recording's loudness is judged (VolumeJudge), the spoken
// verdict plays and then the recording itself. The button that leads on to the test is enabled only by the
// latest verdict "声音正常"; confirming stops every sound and opens the test player.
class YCSpokenViewController : public ui::ViewController,
                               public YCTitleViewDelegate,
                               public media::AudioPlayerDelegate,
                               public media::AudioRecorderDelegate {
public:
    static constexpr const char* kRecordingName = "myRecord.wav";
    // The same five seconds are spelled out in the text of kDescription, so the two must change
    // together.
    static constexpr double kRecordSeconds = 5;
    static constexpr const char* kDescription =
        "点击下方的录音按钮，开始录音，录音开始后，朗读一下内容，录音结束后自动播放刚才的录音。你有5秒钟的时间完成录音。";
    static constexpr const char* kNoMicrophoneMessage =
        "检测到您未开启麦克风，请在设置-隐私-麦克风中开启Parlora的麦克风使用权限。";

    YCSpokenViewController();
    // Defined out of line because destroying the unique_ptr ticks needs ProgressTick to be
    // complete, which it is not in this header.
    ~YCSpokenViewController() override;

    static std::filesystem::path recordingPath();

    // The comma operator evaluates view() first and discards the result, so the view can be built
    // by loadView() before the pointer is dereferenced. The other control accessors rely on the
    // same order.
    RingImageProgressView& recordAudioProgress() { return view(), *recordRing_; }
    RingImageProgressView& playAudioProgress() { return view(), *playRing_; }
    ui::Button& recordButton() { return view(), *recordButton_; }
    ui::Button& playAudioButton() { return view(), *playButton_; }
    ui::Button& confirmBtn() { return view(), *confirm_; }
    ui::Label& remindLabel() { return view(), *remind_; }
    const std::string& volumeStr() const { return volumeStr_; }
    bool isConfirm() const { return isConfirm_; }
    // A reference to the member itself: a later reassignment shows through it, so copy the pointer
    // to keep the object alive.
    const std::shared_ptr<media::AudioRecorder>& audioRecorder() const { return recorder_; }
    const std::shared_ptr<media::AudioPlayer>& audioPlayer() const { return player_; }
    const std::shared_ptr<media::AudioPlayer>& remindAudio() const { return prompt_; }

    void recordClick();
    void confirmAction();
    void YCTitleViewBackButtonClick() override;
    // The recording and the spoken prompt are both AudioPlayer objects, so the player argument is
    // what tells their callbacks apart.
    void audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error) override;
    void audioRecorderDidFinishRecording(media::AudioRecorder& recorder, bool successfully) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<YCSpokenViewController> self();
    void startRecording();
    media::AudioRecorder* recorder();
    void updateRecordProgress();
    void updatePlayProgress();
    void analyseAudio();
    void judgeVolume();
    void promptEnded();
    void playRecording();
    void pause();
    void stopSounds();
    void showRefusal();

    bool isConfirm_ = false;
    std::string volumeStr_;
    std::string judge_;
    WaveformReader waveform_;
    std::shared_ptr<media::AudioRecorder> recorder_;
    std::shared_ptr<media::AudioPlayer> player_, prompt_;
    std::unique_ptr<ProgressTick> recordTick_, playTick_;
    std::shared_ptr<YCTitleView> titleView_;
    std::shared_ptr<RingImageProgressView> recordRing_, playRing_;
    std::shared_ptr<ui::Button> recordButton_, playButton_, confirm_;
    std::shared_ptr<ui::Label> description_, recordLab_, hello_, hi_, earphone_, remind_;
};
