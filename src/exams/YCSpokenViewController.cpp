/*
 * Checks the microphone by recording the user, judging the volume, speaking a verdict and playing
 * the recording back. recordClick leads to startRecording, recordTick_ ends the take, and
 * audioRecorderDidFinishRecording starts the analysis, whose judgeVolume plays the prompt and
 * whose promptEnded plays the recording. The recorder, the analysis and the player share one file,
 * so these stages must not overlap. Setting isConfirm_ keeps later callbacks from starting further
 * sounds, and judge_ holds "YES" while a verdict is pending.
 */
#include "exams/YCSpokenViewController.h"

#include "core/ScreenHelpers.h"
#include "exams/YCListeningTestViewController.h"
#include "exams/checks/DeviceCheckParts.h"
#include "exams/checks/ProgressTick.h"
#include "exams/views/YCHeight.h"
#include "exams/checks/VolumeJudge.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"

namespace {
constexpr const char* kTag = "YCSpoken";
constexpr double kTitleHeight = 64;
constexpr const char* kRecordIdle = "yc_prepareTest_record_unselected";
constexpr const char* kRecording = "yc_prepareTest_record_selected";
constexpr const char* kPlayIdle = "yc_prepareTest_playrecord_unselected";
constexpr const char* kPlaying = "yc_prepareTest_stoprecord";

media::AudioSession& session() { return media::MediaDevices::current()->audioSession(); }
} // namespace

YCSpokenViewController::YCSpokenViewController() : ui::ViewController("YCSpokenViewController") {}

YCSpokenViewController::~YCSpokenViewController() = default;

std::shared_ptr<YCSpokenViewController> YCSpokenViewController::self()
{
    return std::static_pointer_cast<YCSpokenViewController>(shared_from_this());
}

// One fixed path serves every take: it is recorded to, analysed and played back, so a new
// recording must not start while another stage is reading it.
std::filesystem::path YCSpokenViewController::recordingPath()
{
    const std::filesystem::path path = fnd::StorageFolders::documents() / kRecordingName;
    fnd::Log::debug(kTag, "file path:" + path.string());
    return path;
}

void YCSpokenViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    titleView_ = YCTitleView::loaded({0, 0, screen.width, kTitleHeight});
    // On a tablet the check spreads down the taller screen in the larger type, its rings further apart.
    const auto sized = &YCHeight::sized;  // the tablet's value, then the phone's
    description_ = DeviceCheckParts::label("discriptionLabel", "", 15);
    description_->setFrame(DeviceCheckParts::textFrame(screen.width, kTitleHeight + sized(40, 12), sized(110, 84)));
    // On a phone the reading line starts at 64 + 100 = 164, on a tablet at 64 + 220 = 284.
    const double readY = kTitleHeight + sized(220, 100), line = sized(32, 24);
    recordLab_ = DeviceCheckParts::label("recordLab", "请朗读：", 16);
    recordLab_->setFrame({screen.width / 2 - sized(40, 30), readY, sized(120, 80), line});
    auto microphone = std::make_shared<ui::ImageView>(
        ui::Rect{screen.width / 2 - sized(80, 58), readY, line, line}, ui::Image::named("yc_sopken_record"));
    hello_ = DeviceCheckParts::label("hello_lab", "Hello! How are you?", 15);
    hello_->setFrame(DeviceCheckParts::textFrame(screen.width, kTitleHeight + sized(270, 128), sized(32, 22)));
    hi_ = DeviceCheckParts::label("hi_lab", "Hi! I'm fine, thank you.", 15);
    hi_->setFrame(DeviceCheckParts::textFrame(screen.width, kTitleHeight + sized(314, 152), sized(32, 22)));
    recordRing_ = DeviceCheckParts::ring(30, kRecordIdle);
    playRing_ = DeviceCheckParts::ring(25, kPlayIdle);
    // The rings stand on either side of the centre: on a phone 320 wide the record ring ends at x
    // 140 and the play ring starts at 180. Half the height difference centres the smaller ring on
    // the larger, so one 10 shorter sits 5 lower.
    const double row = kTitleHeight + sized(400, 190), gap = sized(40, 20);
    const ui::Size big = recordRing_->frame().size, small = playRing_->frame().size;
    recordRing_->setFrame({screen.width / 2 - gap - big.width, row, big.width, big.height});
    playRing_->setFrame({screen.width / 2 + gap, row + (big.height - small.height) / 2, small.width, small.height});
    recordButton_ = DeviceCheckParts::ringButton("recordButton");
    recordButton_->setFrame(recordRing_->frame());
    playButton_ = DeviceCheckParts::ringButton("playAudioButton");
    playButton_->setFrame(playRing_->frame());
    remind_ = DeviceCheckParts::label("remindLabel", "", 16);
    remind_->setFrame(DeviceCheckParts::textFrame(screen.width, row + big.height + sized(24, 12), line));
    earphone_ = DeviceCheckParts::label("earphoneLabel", "请在安静的环境中录音，声音正常后开始考试。", 14);
    earphone_->setNumberOfLines(0);
    earphone_->setFrame(DeviceCheckParts::textFrame(screen.width, row + big.height + sized(80, 44), sized(64, 40)));
    confirm_ = DeviceCheckParts::confirmButton();
    confirm_->setFrame(DeviceCheckParts::confirmFrame(screen));
    // The order sets what lies on top: the buttons come after the rings whose frames they share,
    // so that they receive the touches.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             titleView_, description_, microphone, recordLab_, hello_, hi_, recordRing_, playRing_, recordButton_, playButton_,
             remind_, earphone_, confirm_})
        root->addSubview(view);
    setView(root);
}

void YCSpokenViewController::viewDidLoad()
{
    navigationItem().setHidesBackButton(true);
    titleView_->delegate = self();
    titleView_->setTitleLabelWhithText("听说练习");
    // The ticks belong to the screen and call back into it, so they hold it weakly; a strong
    // pointer would form a cycle and keep the screen alive.
    std::weak_ptr<YCSpokenViewController> weak = self();
    recordTick_ = std::make_unique<ProgressTick>([weak] {
        if (auto screen = weak.lock()) screen->updateRecordProgress();
    });
    playTick_ = std::make_unique<ProgressTick>([weak] {
        if (auto screen = weak.lock()) screen->updatePlayProgress();
    });
    recordButton_->addTarget(ui::weakAction(self(), &YCSpokenViewController::recordClick), ui::TouchUpInside);
    confirm_->addTarget(ui::weakAction(self(), &YCSpokenViewController::confirmAction), ui::TouchUpInside);
    // Starting the exam stays locked until judgeVolume finds a normal volume.
    DeviceCheckParts::setConfirmEnabled(*confirm_, false);
}

void YCSpokenViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // Runs on each appearance, so coming back from the test lifts the block that confirmAction set
    // and a new check can run.
    isConfirm_ = false;
    DeviceCheckParts::describe(*description_, kDescription);
    DeviceCheckParts::setRingImage(*recordRing_, kRecordIdle);
    DeviceCheckParts::setRingImage(*playRing_, kPlayIdle);
    recordRing_->setProgress(0);
    playRing_->setProgress(0);
}

void YCSpokenViewController::viewWillDisappear(bool)
{
    // The ticks are made in viewDidLoad and used here without a null test, so that method must
    // have run first.
    recordTick_->stop();
    playTick_->stop();
}

// ---- recording

void YCSpokenViewController::recordClick()
{
    // The permission answer may come after the screen has gone, hence the weak pointer; recording
    // starts only from a granted answer.
    std::weak_ptr<YCSpokenViewController> weak = self();
    session().requestRecordPermission([weak](bool granted) {
        auto screen = weak.lock();
        if (!screen) return;
        if (granted)
            screen->startRecording();
        else
            screen->showRefusal();
    });
}

void YCSpokenViewController::showRefusal() { ScreenHelpers::showAlert("提示", kNoMicrophoneMessage, "确定"); }

// Returns the current recorder or makes one. After a failure recorder_ stays null, so the next
// call tries again.
media::AudioRecorder* YCSpokenViewController::recorder()
{
    if (recorder_) return recorder_.get();
    std::string error;
    media::RecorderSettings settings = media::RecorderSettings::highQuality(1);
    settings.meteringEnabled = true;
    recorder_ = media::MediaDevices::current()->makeAudioRecorder(recordingPath().string(), settings, &error);
    if (!recorder_) {
        fnd::Log::error(kTag, "创建录音机对象时发生错误，错误信息：" + error);
        return nullptr;
    }
    recorder_->setDelegate(std::static_pointer_cast<media::AudioRecorderDelegate>(self()));
    return recorder_.get();
}

void YCSpokenViewController::startRecording()
{
    // A tap during a recording is ignored; the take ends by itself in updateRecordProgress.
    if (recorder_ && recorder_->isRecording()) return;
    // The previous take left the session in the Playback category, so it has to be switched back
    // before a recorder is started.
    session().setCategory(media::AudioSession::Category::PlayAndRecord);
    session().setActive(true);
    playRing_->setProgress(0);
    // The old player is stopped and dropped, because playRecording reuses an existing player and
    // would otherwise not open the new take.
    if (player_) player_->stop();
    player_.reset();
    playTick_->pause();
    // Each recording gets a recorder of its own, as each playback gets its own player.
    recorder_.reset();
    if (media::AudioRecorder* device = recorder()) device->record();
    DeviceCheckParts::setRingImage(*recordRing_, kRecording);
    recordTick_->resume();
    remind_->setHidden(true);
}

void YCSpokenViewController::updateRecordProgress()
{
    // Half of kRecordSeconds gives 0.5. Without a recorder the time counts as 0.
    const double done = (recorder_ ? recorder_->currentTime() : 0) / kRecordSeconds;
    recordRing_->setProgress(static_cast<float>(done));
    // Only a value beyond 1 ends the take; at exactly 1 the recording runs on until the next tick.
    if (done <= 1) return;
    DeviceCheckParts::setRingImage(*recordRing_, kRecordIdle);
    if (recorder_) recorder_->stop();
    recordTick_->pause();
}

void YCSpokenViewController::audioRecorderDidFinishRecording(media::AudioRecorder&, bool successfully)
{
    // The isConfirm_ test matters because confirmAction itself stops a running recorder, and that
    // finish must not start an analysis.
    if (!successfully || isConfirm_ || (player_ && player_->isPlaying())) return;
    // No new recording while the verdict is judged and spoken: its playback would be the file being recorded.
    recordButton_->setEnabled(false);
    // Resumed before any player exists for this take; updatePlayProgress returns until
    // playRecording has made one.
    playTick_->resume();
    // The recording session gives way to playback through the speaker before the verdict prompt is
    // heard.
    session().setCategory(media::AudioSession::Category::Playback);
    session().overrideOutputToSpeaker(true);
    session().setActive(true);
    analyseAudio();
    judge_ = "YES";
}

// ---- the verdict

void YCSpokenViewController::analyseAudio()
{
    // The previous take's verdict is cleared, so it cannot be read while the new points are still
    // being worked out.
    volumeStr_.clear();
    std::weak_ptr<YCSpokenViewController> weak = self();
    waveform_.request(recordingPath(), [weak](WaveformReader::Points points) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->volumeStr_ = VolumeJudge::text(VolumeJudge::judge(points, ScreenHelpers::isTablet()));
        screen->judgeVolume();
    });
}

void YCSpokenViewController::judgeVolume()
{
    // The verdict is recovered by comparing volumeStr_ with the texts of the two bad verdicts; any
    // other text counts as Normal.
    VolumeJudge::Verdict verdict = VolumeJudge::Verdict::Normal;
    if (volumeStr_ == VolumeJudge::text(VolumeJudge::Verdict::TooQuiet)) verdict = VolumeJudge::Verdict::TooQuiet;
    if (volumeStr_ == VolumeJudge::text(VolumeJudge::Verdict::TooNoisy)) verdict = VolumeJudge::Verdict::TooNoisy;
    remind_->setText(VolumeJudge::text(verdict));
    remind_->setHidden(false);
    // Set anew for each take, so a quiet or noisy recording locks the button again after an
    // earlier good one.
    DeviceCheckParts::setConfirmEnabled(*confirm_, verdict == VolumeJudge::Verdict::Normal);
    // Once the user has confirmed, the text and button are still updated but no prompt is started.
    if (isConfirm_) return;
    const std::string path = (fnd::StorageFolders::resourceRoot() / VolumeJudge::promptFile(verdict)).string();
    std::string error;
    prompt_ = media::MediaDevices::current()->makeAudioPlayer(path, &error);
    // The delegate is set before play, because the end of the prompt is what moves the check on to
    // the playback.
    if (prompt_) prompt_->setDelegate(std::static_pointer_cast<media::AudioPlayerDelegate>(self()));
    if (!prompt_ || !prompt_->play()) {
        // A prompt that cannot be played would never end: the recording follows at once.
        fnd::Log::warning(kTag, "verdict prompt not played: " + (error.empty() ? path : error));
        prompt_.reset();
        promptEnded();
    }
}

// Closes the verdict stage, whether the prompt finished, failed to decode or never started. judge_
// is cleared first, so a repeated callback from the same prompt is no longer taken for the
// verdict's end. The record button comes back even after confirming, but the playback does not.
void YCSpokenViewController::promptEnded()
{
    judge_.clear();
    recordButton_->setEnabled(true);
    if (!isConfirm_) playRecording();
}

// ---- playback

void YCSpokenViewController::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool successfully)
{
    // The prompt and the recording report to the same delegate, so the player's address tells them
    // apart. The prompt's success flag is not looked at, since the check goes on either way.
    if (judge_ == "YES" && prompt_ && &player == prompt_.get()) {
        promptEnded();
        return;
    }
    if (successfully && !isConfirm_) pause();
}

void YCSpokenViewController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string&)
{
    // A prompt that breaks off counts as ended; otherwise the record button would stay disabled
    // and the recording would not follow.
    if (judge_ == "YES" && prompt_ && &player == prompt_.get()) promptEnded();
}

void YCSpokenViewController::playRecording()
{
    // The player is made on first use for a take and kept until startRecording drops it.
    if (!player_) {
        std::string error;
        player_ = media::MediaDevices::current()->makeAudioPlayer(recordingPath().string(), &error);
        if (!player_) {
            fnd::Log::error(kTag, "创建播放器过程中发生错误，错误信息：" + error);
            return;
        }
        // Zero loops means the recording is played once.
        player_->setNumberOfLoops(0);
        player_->setDelegate(std::static_pointer_cast<media::AudioPlayerDelegate>(self()));
        player_->prepareToPlay();
    }
    player_->play();
    // Disabled for as long as the recording sounds; pause enables it again.
    playButton_->setEnabled(false);
    recordRing_->setProgress(0);
    DeviceCheckParts::setRingImage(*playRing_, kPlaying);
}

void YCSpokenViewController::updatePlayProgress()
{
    // A missing player or a zero duration is skipped, which avoids dividing by zero. At 1.5 of 3
    // seconds the ring stands at 0.5.
    if (!player_ || player_->duration() <= 0) return;
    playRing_->setProgress(static_cast<float>(player_->currentTime() / player_->duration()));
}

// Stops the playback and returns its ring, button and tick to idle; audioPlayerDidFinishPlaying
// calls it at the recording's normal end.
void YCSpokenViewController::pause()
{
    if (player_) player_->stop();
    playButton_->setEnabled(true);
    playRing_->setProgress(0);
    DeviceCheckParts::setRingImage(*playRing_, kPlayIdle);
    playTick_->pause();
}

// ---- leaving

void YCSpokenViewController::stopSounds()
{
    if (recorder_ && recorder_->isRecording()) recorder_->stop();
    if (player_ && player_->isPlaying()) player_->stop();
    if (prompt_ && prompt_->isPlaying()) prompt_->stop();
}

void YCSpokenViewController::confirmAction()
{
    // Set before the sounds are stopped, because stopping can bring finish callbacks, which read
    // this flag to decide whether to go on to the next stage.
    isConfirm_ = true;
    stopSounds();
    recordTick_->pause();
    std::weak_ptr<YCSpokenViewController> weak = self();
    // Permission is asked for again before moving on; a refusal shows the alert and the test is
    // not pushed.
    session().requestRecordPermission([weak](bool granted) {
        auto screen = weak.lock();
        if (!screen) return;
        if (!granted) {
            screen->showRefusal();
            return;
        }
        if (auto* navigation = screen->navigationController())
            navigation->pushViewController(std::make_shared<YCListeningTestViewController>(), true);
    });
}

void YCSpokenViewController::YCTitleViewBackButtonClick()
{
    // The sounds are stopped before the pop, so that neither goes on while the screen is leaving.
    if (player_ && player_->isPlaying()) player_->stop();
    if (prompt_ && prompt_->isPlaying()) prompt_->stop();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}
