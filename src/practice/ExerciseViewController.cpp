#include "practice/ExerciseViewController.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/SentenceResult.h"
#include "core/StoragePaths.h"
#include "core/CoreServices.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/MediaDevices.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "listening/ActivitySegment.h"
#include "listening/ListenViewController.h"
#include "practice/DefaultPasswordCounter.h"
#include "practice/ExerciseControls.h"
#include "practice/ExercisePlayAll.h"
#include "practice/ExerciseRoundEnd.h"
#include "practice/ExerciseSentenceList.h"
#include "practice/ExerciseSteps.h"
#include "practice/SentenceRound.h"
#include "practice/ExerciseModeView_2.h"
#include "practice/ExerciseSettingView_2.h"
#include "practice/FinishRound.h"
#include "practice/LessonNavigation.h"
#include "practice/ManualModeHint.h"
#include "practice/PracticeMode.h"
#include "speech/RealSpeechEngines.h"
#include "practice/RecordingsZip.h"
#include "listening/ResultAlertView.h"
#include "listening/ResultButton.h"
#include "practice/SentenceTableCell.h"
#include "practice/SoundSteps.h"
#include "shell/BindMobileViewController.h"
#include "shell/LessonsViewController.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using practice::ModeTransitions;
using Call = ModeTransitions::Call;
using Event = ModeTransitions::Event;
namespace mode = practice::mode;

constexpr const char* kPageName = "ExerciseViewController";

}  // namespace

AppSetting& ExerciseViewController::setting()
{
    return *DataSource::sharedDataSource()->appSetting();
}

media::AudioSession& ExerciseViewController::session()
{
    return media::MediaDevices::current()->audioSession();
}

ExerciseViewController::ExerciseViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson,
                                               std::shared_ptr<speech::SpeechEngines> engines)
    : ui::ViewController(ui::LayoutRegistry::variant("ExerciseViewController", "_iPad", "_2", "_2")),
      book_(std::move(book)), lesson_(std::move(lesson)), engines_(std::move(engines)),
      tablet_(ScreenHelpers::isTablet()),
      playAll_(practice::PlayAllRun::Kind::References, tablet_, recordingsFolder()),
      playAllRecord_(practice::PlayAllRun::Kind::Recordings, tablet_, recordingsFolder()),
      list_(std::make_shared<practice::ExerciseSentenceList>(*this)),
      playAllRuns_(std::make_unique<practice::ExercisePlayAll>(*this)),
      roundEnd_(std::make_unique<practice::ExerciseRoundEnd>(*this)),
      steps_(std::make_unique<practice::ExerciseSteps>(*this)), round_(std::make_unique<practice::SentenceRound>(*this))
{
    if (!engines_) engines_ = std::make_shared<speech::RealSpeechEngines>();
    result_ = newResult();
    setMode();
    exerciseMode_ = setting().readMode;
    if (book_ && lesson_) DataSource::sharedDataSource()->setCurrentLesson(lesson_);
}

ExerciseViewController::~ExerciseViewController()
{
    stopObservingResignActive();
    enterFlag_ = false;
    awaitingReport_.reset();
    if (audioPlayer_) audioPlayer_->setDelegate({});
    stopPlayer();
    stopRecorder();
    std::error_code ignored;
    if (!recordedFile_.empty()) std::filesystem::remove(recordedFile_, ignored);
}

std::shared_ptr<Result> ExerciseViewController::newResult() const
{
    auto result = std::make_shared<Result>();
    if (book_) {
        result->bookIndexID = book_->bookIndexID;
        result->bookName = book_->bookName;
    }
    if (lesson_) {
        result->lessonId = lesson_->lessonId;
        result->lessonName = lesson_->lessonName;
    }
    return result;
}

std::shared_ptr<ExerciseViewController> ExerciseViewController::self()
{
    return std::static_pointer_cast<ExerciseViewController>(shared_from_this());
}

void ExerciseViewController::setMode()
{
    setting().readMode = mode::normalised(setting().readMode);
}

std::int64_t ExerciseViewController::readMode() const
{
    return setting().readMode;
}

std::int64_t ExerciseViewController::sentenceCount() const
{
    const auto sentences = lesson_ ? lesson_->sentences() : nullptr;
    return sentences ? static_cast<std::int64_t>(sentences->size()) : 0;
}

std::shared_ptr<Sentence> ExerciseViewController::sentenceAt(std::int64_t index) const
{
    const auto sentences = lesson_ ? lesson_->sentences() : nullptr;
    if (!sentences || index < 0 || index >= static_cast<std::int64_t>(sentences->size())) return nullptr;
    return (*sentences)[static_cast<std::size_t>(index)];
}

std::string ExerciseViewController::resource(const std::string& name) const
{
    return (fnd::StorageFolders::resourceRoot() / name).string();
}

bool ExerciseViewController::getSentences()
{
    if (currentSentenceIndex_ < 0) currentSentenceIndex_ = 0;
    return getSentencesWithIndex(currentSentenceIndex_);
}

bool ExerciseViewController::getSentencesWithIndex(std::int64_t index)
{
    const auto sentence = sentenceAt(index < 0 ? 0 : index);
    return sentence && sentence->getSentenceFiles();
}

// ---- view life cycle ----

void ExerciseViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());  // under the segment area and the bar of controls
    auto segmentHolder = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, tablet_ ? 56.0 : 44.0});
    segmentHolder->setTag(kSegmentHolderTag);
    lessonNameLabel_ = std::make_shared<ui::Label>(
        ui::Rect{50, segmentHolder->frame().size.height, screen.width - 100, tablet_ ? 40.0 : 24.0});
    if (tablet_) lessonNameLabel_->setFont(ui::Font::system(24));
    scoreLabel_ = std::make_shared<ui::Label>(ui::Rect{screen.width - 90, 70, 80, 30});
    scoreFaceImageView_ = std::make_shared<ui::ImageView>(ui::Rect{screen.width - 130, 70, 30, 30});
    tableView_ =
        std::make_shared<ui::TableView>(ui::Rect{0, 110, screen.width, screen.height - (tablet_ ? 196.0 : 180.0)});
    playStatusImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 70, 30, 30});
    progressFrameView_ = std::make_shared<ui::View>(ui::Rect{45, 80, screen.width - 185, 10});
    progressFrameView_->setClipsToBounds(true);
    progressImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, screen.width - 185, 10});
    progressFrameView_->addSubview(progressImageView_);
    // The bar: start/pause, replay, the mode, play-all, play-all-recordings and the settings; a tablet's
    // buttons are larger and the settings stand clear of the edge.
    const double side = tablet_ ? 60 : 44, barY = screen.height - (tablet_ ? 76 : 60);
    const double unit = screen.width / 8, modeHeight = tablet_ ? 48 : 36;
    playPauseButton_ = std::make_shared<ui::Button>(ui::Rect{tablet_ ? 12.0 : 4.0, barY, side, side});
    replayButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 1.25, barY, side, side});
    handFreeSwitchButton_ = std::make_shared<ui::Button>(
        ui::Rect{unit * 2.5, barY + (side - modeHeight) / 2, unit * 2 - 4, modeHeight});
    handFreeSwitchButton_->titleLabel().setFont(ui::Font::boldSystem(tablet_ ? 24 : 14));  // "智能模式" whole
    playAllButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 4.6, barY, side, side});
    playAllRecordButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 5.8, barY, side, side});
    settingBtn_ = std::make_shared<ui::Button>(
        ui::Rect{screen.width - side - (tablet_ ? 12 : 0), barY, side - 4, side});
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             segmentHolder, lessonNameLabel_, scoreLabel_, scoreFaceImageView_, tableView_, playStatusImageView_,
             progressFrameView_, playPauseButton_, replayButton_, handFreeSwitchButton_, playAllButton_,
             playAllRecordButton_, settingBtn_})
        root->addSubview(view);
    // Below a navigation bar the view is shorter: the bar of controls keeps to the bottom, the list gives way.
    tableView_->setAutoresizingMask(ui::FlexibleHeight);
    for (const auto& button : {playPauseButton_, replayButton_, handFreeSwitchButton_, playAllButton_,
                               playAllRecordButton_, settingBtn_})
        button->setAutoresizingMask(ui::FlexibleTopMargin);
    setView(root);
}

void ExerciseViewController::viewDidLoad()
{
    std::weak_ptr<ExerciseViewController> weak = self();
    const auto act = [weak](void (ExerciseViewController::*action)()) {
        return [weak, action] {
            if (auto screen = weak.lock()) ((*screen).*action)();
        };
    };
    observeResignActive();
    controls_ = std::make_unique<practice::ExerciseControls>(
        tablet_, practice::ExerciseControls::Actions{act(&ExerciseViewController::playProgressAction),
                                                     act(&ExerciseViewController::recordProgressAction),
                                                     act(&ExerciseViewController::feedbackProgressAction)});
    isRunning_ = false;
    isRecording_ = false;
    isFirstSentence_ = true;
    state_ = 0;
    notFluentNoisy_ = 0;
    refuseCount_ = 0;
    lessonNameLabel_->setText(lesson_ ? lesson_->lessonName : std::string());
    scoreLabel_->setText("");
    addSegmentControl();
    tableView_->setDataSource(list_);
    tableView_->setDelegate(list_);
    tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    // Room under the last row: its controls, scrolled as far as they go, stand clear of the bar of controls.
    tableView_->setContentInset({0, 0, tablet_ ? 30.0 : 20.0, 0});
    tableView_->setBackgroundColor(ui::Color::rgb(232, 232, 232));
    tableView_->separatorColor = ui::Color::rgb(51, 51, 51);
    handFreeSwitchButton_->setBackgroundImage(ui::Image::named(tablet_ ? "ModeSelect@2x.png" : "ModeSelect.png"));
    settingBtn_->setImage(ui::Image::named(tablet_ ? "ExerciseSetting_iPad.png" : "ExerciseSetting.png"));
    replayButton_->setImage(ui::Image::named(tablet_ ? "ExerciseReplay_iPad.png" : "ExerciseReplay.png"));
    tableView_->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        ui::SwipeGestureRecognizer::Direction::Right, [weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->backAction();
        }));
    tableView_->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        ui::SwipeGestureRecognizer::Direction::Left, [weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->swipeAction(LessonNavigation::kSwipeLeft);
        }));
    settingBtn_->setName("设置");
    settingBtn_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->settingAction(); }, ui::TouchUpInside);
    handFreeSwitchButton_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->handFreeSwitchAction(); },
                                     ui::TouchUpInside);
    const ui::Size panel = controls_->panel().frame().size;
    controls_->panel().setFrame({10, tableView_->frame().origin.y + 4, panel.width, panel.height});
    view().addSubview(controls_->panelPtr());
    resetProgressForRecorder(false);
    replayButton_->setEnabled(false);
    replayButton_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->replayAction(); }, ui::TouchUpInside);
    playPauseButton_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->startPauseAction(); },
                                ui::TouchUpInside);
    playPauseButton_->setBackgroundImage(ui::Image::named(tablet_ ? "PlayButton@2x.png" : "PlayButton.png"));
    playPauseButton_->setName("开始");
    controls_->playRing().setName("播放");
    for (practice::PlayAllRun* run : {&playAll_, &playAllRecord_}) {
        playAllRuns_->buttonOf(*run).setBackgroundImage(ui::Image::named(run->picture(false)));
        const auto toggle = run == &playAll_ ? &ExerciseViewController::playAllAction
                                             : &ExerciseViewController::playAllRecordAction;
        playAllRuns_->buttonOf(*run).addTarget([weak, toggle](ui::Control&) { if (auto s = weak.lock()) ((*s).*toggle)(); },
                                 ui::TouchUpInside);
    }
    refreshRecordFileDir();
    setReadModeIndes(exerciseMode_);
    setDotColor();
    steps_->initProgress(true);
}

void ExerciseViewController::viewWillAppear(bool)
{
    observeResignActive();
    RequestManager::sharedRequestManager()->addDelegate(self());
    services::Analytics::current().beginLogPage(kPageName);
    enterFlag_ = true;
}

void ExerciseViewController::viewDidAppear(bool)
{
    if (!session().isInputAvailable()) ScreenHelpers::showAlert("温馨提示", "没有麦克风，请插入麦克风！", "好的");
    std::weak_ptr<ExerciseViewController> weak = self();
    session().requestRecordPermission([weak](bool granted) {
        fnd::RunLoop::main()->post([weak, granted] {
            auto screen = weak.lock();
            if (granted || !screen) return;
            ScreenHelpers::showAlert("提示",
                                     "检测到您未开启麦克风，请在设置-隐私-麦克风中开启Parlora的麦克风使用权限。\n"
                                     "权限未开启，暂不能使用跟读功能，请点击确定，返回首页。",
                                     "确定", {}, kRecordPermissionAlertTag, screen);
        });
    });
    if (checkDefaultPassword()) return;
    if (!lesson_ || !lesson_->sentences())
        ScreenHelpers::showAlert("错误", "上次练习的课程已被删除，请移步课程页重新选择！", "好的", {}, kNoSentencesAlertTag,
                                 self());
}

bool ExerciseViewController::checkDefaultPassword()
{
    const auto defaults = fnd::UserDefaults::standard();
    const AppInfo& account = *DataSource::sharedDataSource()->appInfo();
    if (!practice::DefaultPasswordCounter::countDisplay(account, *defaults,
                                                        practice::DefaultPasswordCounter::defaultPassword()))
        return false;
    ScreenHelpers::showAlert("提示", "你的账号仍未修改密码！暂不能使用，为保障账号安全，请及时修改！", "立即修改", {},
                             kDefaultPasswordAlertTag, self());
    return true;
}

void ExerciseViewController::observeResignActive()
{
    if (resignActiveObserver_) return;
    std::weak_ptr<ExerciseViewController> weak = self();
    resignActiveObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::notifications::kApplicationWillResignActive, nullptr, [weak](const fnd::Notification&) {
            if (auto screen = weak.lock()) screen->applicationWillResignActive();
        });
}

void ExerciseViewController::stopObservingResignActive()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(std::exchange(resignActiveObserver_, {}));
}

void ExerciseViewController::applicationWillResignActive()
{
    if (!isPause_) return;
    if (playAll_.isActive())
        playAllAction();
    else if (playAllRecord_.isActive())
        playAllRecordAction();
}

void ExerciseViewController::addSegmentControl()
{
    ui::View* holder = view().viewWithTag(kSegmentHolderTag);
    if (!holder) return;
    std::weak_ptr<ExerciseViewController> weak = self();
    segmentControl_ = listening::ActivitySegment::add(*holder, tablet_, listening::ActivitySegment::kFollowRead, [weak] {
        if (auto s = weak.lock()) s->segmentChanged();
    });
}

void ExerciseViewController::segmentChanged()
{
    if (segmentControl_->selectedSegmentIndex() != 0) return;
    // Back here, the segment shows the follow-reading again and "听写" can be chosen once more.
    segmentControl_->setSelectedSegmentIndex(1);
    if (auto* container = navigationController())
        container->pushViewController(std::make_shared<ListenViewController>(book_, lesson_), false);
}

void ExerciseViewController::backAction()
{
    LessonNavigation().back(*this);
}

std::filesystem::path ExerciseViewController::recordingsFolder() const
{
    return practice::AttemptScorer::recordingsFolder(book_ ? book_->bookIndexID : 0, lesson_ ? lesson_->lessonId : 0);
}

// Queued behind any zip being packed, so a stored round's zip always has its recordings.
void ExerciseViewController::clearRecordings()
{
    LessonNavigation::deleteRecordings(
        LessonNavigation::roundRecordings(recodPathDictionary_, sentenceCount(), recordingsFolder()),
        LessonNavigation::recordingsQueue());
    recodPathDictionary_.clear();
}

void ExerciseViewController::swipeAction(int direction)
{
    LessonNavigation().swipe(*this, direction, book_, lesson_, tableView_.get());
}

void ExerciseViewController::settingAction()
{
    const int kept = state_;
    pauseAllWhenSetting();
    state_ = kept;
    auto popup = std::make_shared<ExerciseSettingView_2>();
    popup->setDelegate(self());
    view().addSubview(popup);
    popup->show();
}

void ExerciseViewController::handFreeSwitchAction()
{
    stopPlayer();
    pauseAllWhenSetting();
    auto picker = ExerciseModeView_2::sharedInstance();
    picker->setDelegate(self());
    picker->setModeType(0);  // the picker's list does not depend on it
    view().addSubview(picker);
    picker->show();
}

void ExerciseViewController::popScreen()
{
    auto* container = navigationController();
    if (container && container->topViewController() == this) container->popViewController(true);
}

void ExerciseViewController::viewWillDisappear(bool)
{
    enterFlag_ = false;
    RequestManager::sharedRequestManager()->removeDelegate(self());
    stopObservingResignActive();
    roundEnd_->dismissReport();
    isGoToFirst_ = false;
    isRunning_ = false;
    currentAudioTime_ = 0;
    isPause_ = true;
    attemptPending_ = false;  // a cue cut by leaving scores nothing
    awaitingReport_.reset();  // the stored round is uploaded without its report
    stopRecorder();
    stopPlayer();
    if (controls_) controls_->stopRings();
    clearRecordings();
    services::Analytics::current().endLogPage(kPageName);
}

void ExerciseViewController::refreshRecordFileDir()
{
    recordedFile_ = EVGetPathWithType(EVPathTypeRecordWav).value_or(std::string());
}

// ---- sounds ----

void ExerciseViewController::later(double seconds, std::function<void(ExerciseViewController&)> step)
{
    std::weak_ptr<ExerciseViewController> weak = self();
    const auto delay = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds));
    fnd::RunLoop::main()->postAfter(delay, [weak, step = std::move(step)] {
        if (auto screen = weak.lock(); screen && screen->enterFlag_) step(*screen);
    });
}

bool ExerciseViewController::playSound(const std::string& path, int kind)
{
    if (!enterFlag_) return false;
    if (exerciseMode_ == mode::kReadThrough && (kind == kOpeningPrompt || kind == kGoOnPrompt)) {
        later(0.5, [](ExerciseViewController& screen) {
            screen.steps_->recoverProgressWhenFinishedPlaySelfRecord();
            screen.recordProgressAction();
        });
        return true;
    }
    session().overrideOutputToSpeaker(true);
    stopPlayer();
    audioPlayer_ = media::MediaDevices::current()->makeAudioPlayer(path);
    if (!audioPlayer_) return false;
    audioPlayer_->setTag(kind);
    audioPlayer_->setDelegate(std::weak_ptr<media::AudioPlayerDelegate>(self()));
    audioPlayer_->prepareToPlay();
    audioPlayer_->setVolume(1.0f);
    const bool hasRing = kind != kOpeningPrompt && kind != kRecordCue && kind != kStopCue && kind != kFeedback &&
                         kind != kOwnRecording && kind != kGoOnPrompt;
    if (hasRing) {
        currentAudioTime_ = audioPlayer_->duration();
        steps_->runDisplayStep();
    }
    audioPlayer_->play();
    return true;
}

void ExerciseViewController::stopPlayer()
{
    playState_ = 0;
    if (!audioPlayer_) return;
    const bool cutStopCue = audioPlayer_->tag() == kStopCue && attemptPending_;
    const bool cutEndPrompt = audioPlayer_->tag() == kLessonEndPrompt;
    audioPlayer_->setDelegate({});
    audioPlayer_->stop();
    audioPlayer_.reset();
    if (cutStopCue) round_->scoreAttempt();
    if (cutEndPrompt) roundEnd_->lessonEndPromptOver();
}

void ExerciseViewController::stopRecorder()
{
    recordState_ = 0;
    if (!recorder_) return;
    recorder_->stop();
    recorder_.reset();
    isRecording_ = false;
}

void ExerciseViewController::playFaceAnimationIsGood(bool good, bool sound)
{
    if (sound) playSound(resource(good ? "wavpath/goodscore.wav" : "wavpath/poorscore.wav"), kFaceSound);
    scoreFaceImageView_->setHidden(false);
    scoreFaceImageView_->setImage(ui::Image::named(good ? (tablet_ ? "GoodScore_iPad.png" : "xiaolian.png")
                                                        : (tablet_ ? "PoorScore_iPad.png" : "kulian.png")));
}

void ExerciseViewController::enableAudioButton(bool enabled)
{
    controls_->setEnabled(enabled);
}

void ExerciseViewController::playSoundErrorAlert()
{
    ScreenHelpers::showAlert("错误", "播放声音失败!", "确定");
}

void ExerciseViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    switch (alert.tag()) {
    case kLeavePlayAllAlertTag: playAllRuns_->answerLeavePlayAll(playAll_, index); break;
    case kLeavePlayAllRecordAlertTag: playAllRuns_->answerLeavePlayAll(playAllRecord_, index); break;
    case kClearRoundPlayAllAlertTag:
    case kClearRoundPlayAllRecordAlertTag:
        if (index == 1) playAllRuns_->toggleRun(alert.tag() == kClearRoundPlayAllAlertTag ? playAll_ : playAllRecord_);
        break;
    case kManualModeHintAlertTag:
        if (index == 1) saveDate();
        break;
    case kRecordPermissionAlertTag:
    case kNoSentencesAlertTag: popScreen(); break;
    case kDefaultPasswordAlertTag:
        if (auto* container = navigationController()) {
            auto bind = std::make_shared<BindMobileViewController>();
            bind->setComeFrom("ex");
            container->pushViewController(bind, true);
        }
        break;
    default: break;
    }
}

void ExerciseViewController::saveDate()
{
    practice::ManualModeHint::saveDate(*fnd::UserDefaults::standard());
}

std::string ExerciseViewController::getCurrentTime()
{
    return practice::ManualModeHint::currentTime();
}

void ExerciseViewController::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool)
{
    if (&player != audioPlayer_.get()) return;
    const int kind = player.tag();
    switch (kind) {
    case kOpeningPrompt: round_->start(); break;
    case kTeacherAudio:
        if (round_->lacksStudyRecording(currentSentenceIndex_)) {
            resetPractice();
        } else if (auto sentence = sentenceAt(currentSentenceIndex_);
            !sentence || !playSound(EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""), kReference)) {
            stop();
            playSoundErrorAlert();
        }
        break;
    case kRecordCue: round_->beginRecord(); break;
    case kStopCue:
        if (attemptPending_) round_->scoreAttempt();
        break;
    case kFeedback:
        if ((exerciseMode_ == mode::kSmart || exerciseMode_ == mode::kQuick) && refuseCount_ >= 4) {
            ScreenHelpers::showAlert("提示", "您的发音(或麦克风)不够好，建议你用“鼓励为主”模式进行练习。", "确定");
            pauseAllWhenSetting();
        } else if (!playSound(EVGetPathWithType(EVPathTypeRecordWav).value_or(""), kOwnRecording)) {
            playSoundErrorAlert();
        }
        break;
    case kOwnRecording:
        steps_->recoverProgressWhenFinishedPlaySelfRecord();
        if (isRunning_) round_->endSentence();
        break;
    case kFaceSound:
        if (!goOnEffectSound_.empty() && exerciseMode_ >= mode::kSmart) {
            playSound(std::exchange(goOnEffectSound_, std::string()), kGoOnPrompt);
        } else if (mode::isAutomatic(exerciseMode_)) {
            round_->start();
        }
        break;
    case kGoOnPrompt:
        steps_->recoverProgressWhenFinishedPlaySelfRecord();
        tapStartingRing();
        break;
    case kLessonEndPrompt: roundEnd_->lessonEndPromptOver(); break;
    case kPlayAllReference: playAllGoOn(); break;
    case kPlayAllRecording: playAllRecordGoOn(); break;
    default: break;
    }
}

void ExerciseViewController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error)
{
    fnd::Log::error("Exercise", "\nerror:" + error + "\n");
    if (&player == audioPlayer_.get() && player.tag() == kLessonEndPrompt) {
        stopPlayer();  // the report follows
        return;
    }
    stop();
    playSoundErrorAlert();
}

// ---- practice ----

void ExerciseViewController::start() { round_->start(); }
void ExerciseViewController::beginRecord() { round_->beginRecord(); }
void ExerciseViewController::stopRecord(bool finished) { round_->stopRecord(finished); }
void ExerciseViewController::getResult() { round_->getResult(); }
void ExerciseViewController::endSentence() { round_->endSentence(); }
void ExerciseViewController::showResult() { roundEnd_->showResult(); }

void ExerciseViewController::requestTypeDidFinish(int type, const RequestObject& reply, const RequestObject& userData)
{
    roundEnd_->requestTypeDidFinish(type, reply, userData);
}

void ExerciseViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr& error,
                                                         const RequestObject& userData)
{
    roundEnd_->requestTypeDidFailWithError(type, error, userData);
}

void ExerciseViewController::requestTypeUpLoading(int type, std::int64_t count, const std::shared_ptr<Result>& result)
{
    roundEnd_->requestTypeUpLoading(type, count, result);
}

void ExerciseViewController::resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag)
{
    roundEnd_->resultAlertViewDidPressButtonTag(report, tag);
}

void ExerciseViewController::stop()
{
    isRunning_ = false;
    stopRecorder();
    resetProgressForRecorder(false);
    replayButton_->setEnabled(false);
    playPauseButton_->setBackgroundImage(ui::Image::named(tablet_ ? "PlayButton@2x.png" : "PlayButton.png"));
}

void ExerciseViewController::resetProgressForRecorder(bool recorder)
{
    const std::string suffix = tablet_ ? "@2x.png" : ".png";
    const ui::Rect fill = progressImageView_->frame();
    progressImageView_->setFrame({{-fill.size.width, fill.origin.y}, fill.size});
    progressImageView_->setImage(ui::Image::named((recorder ? "RecordProgress" : "PlayProgress") + suffix));
    playStatusImageView_->setImage(ui::Image::named((recorder ? "RecordIcon" : "PlayIcon") + suffix));
    progressFrameView_->layer().removeAllAnimations();
}

// Starting goes through the mode's step machine, as a tap on its first ring does: only a ring that
// sweeps with the sentence ends and moves the lesson on to the recording. Pausing puts the machine
// back to rest, so that no sweeping ring moves on; starting again repeats the interrupted sentence.
void ExerciseViewController::startPauseAction()
{
    if (!isRunning_) {
        steps_->initProgress(true);
        tapStartingRing();
        return;
    }
    stop();
    stopPlayer();
    steps_->initProgress(true);
}

void ExerciseViewController::tapStartingRing()
{
    if (exerciseMode_ == mode::kRecitation || exerciseMode_ == mode::kReadThrough)
        recordProgressAction();
    else
        playProgressAction();
}

void ExerciseViewController::replayAction()
{
    playSound(EVGetPathWithType(EVPathTypeFeedbackWav).value_or(""), kFeedback);
}

// ---- the step machines ----

void ExerciseViewController::playProgressAction()
{
    steps_->tap(Event::PlayTap);
}

void ExerciseViewController::recordProgressAction()
{
    steps_->tap(Event::RecordTap);
}

void ExerciseViewController::feedbackProgressAction()
{
    steps_->tap(Event::FeedbackTap);
}

void ExerciseViewController::circularProgressFinishedWithID(const std::string&)
{
    // The teacher audio's ring in the single-sentence mode does not move on: the reference
    // recording follows it, and its own ring leads to the record cue.
    if (readMode() == mode::kSingleSentence && state_ == 2 && audioPlayer_ && audioPlayer_->tag() == kTeacherAudio)
        return;
    steps_->apply(ModeTransitions::of(readMode(), state_, Event::RingEnd));
}

void ExerciseViewController::setDotColor()
{
    ui::Color color = ui::Color::clear();
    switch (setting().strictDegree) {
    case 0: color = ui::Color::red(); break;
    case 1: color = ui::Color::rgb(242, 206, 12); break;
    case 2: color = ui::Color::rgb(0, 255, 0); break;
    default: break;
    }
    if (!dotLayer_) {
        dotLayer_ = std::make_shared<ui::View>(tablet_ ? ui::Rect{40, 8, 10, 10} : ui::Rect{28, 8, 8, 8});
        dotLayer_->layer().cornerRadius = 5;
        dotLayer_->setClipsToBounds(true);
        settingBtn_->addSubview(dotLayer_);
    }
    dotLayer_->setBackgroundColor(color);
}

void ExerciseViewController::pauseAllWhenSetting()
{
    for (practice::PlayAllRun* run : {&playAll_, &playAllRecord_}) {
        if (!run->isActive()) continue;
        isGoToFirst_ = true;
        playAllRuns_->tintRow(run->playedRow(), practice::ExercisePlayAll::kPlayedRow);
        isPause_ = true;
        playAllRuns_->toggleRun(*run);
        playAll_.setIndex(0);
        playAllRecord_.setIndex(0);
        return;
    }
    resetPractice();
}

// Stops the sentence practice: player and recorder, the rings and their states.
void ExerciseViewController::resetPractice()
{
    stop();
    stopPlayer();
    if (controls_) controls_->stopRings();
    playState_ = recordState_ = feedbackState_ = 0;
    steps_->initProgress(true);
}

void ExerciseViewController::setReadModeIndes(std::int64_t mode)
{
    if (const std::string title = mode::title(mode); !title.empty()) handFreeSwitchButton_->setTitle(title);
}

// ---- mode and settings popups ----

void ExerciseViewController::didSelectedMode(int chosen)
{
    setReadModeIndes(chosen);
    if (mode::isManual(chosen) && practice::ManualModeHint::isDue(*fnd::UserDefaults::standard()))
        ScreenHelpers::showAlert("提示", "单句和听说分离模式供自选重点练习某单句，不记录成绩和时间。", "确定",
                                 {"3天内不再提示"}, kManualModeHintAlertTag, self());
    if (chosen != exerciseMode_) startFreshRound(chosen);
    enableAudioButton(true);
    setDotColor();
}

void ExerciseViewController::startFreshRound(std::int64_t chosen)
{
    setting().readMode = chosen;
    result_->clearAllSentenceResult();
    notFluentNoisy_ = 0;
    scoreLabel_->setText("");
    scoreFaceImageView_->setImage(std::nullopt);
    exerciseMode_ = chosen;
    result_ = newResult();
    currentSentenceIndex_ = 0;
    isFirstSentence_ = true;
    refuseCount_ = 0;
    tableView_->reloadData();
    if (sentenceCount() > 0) tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
}

void ExerciseViewController::viewWillDismiss()
{
    if (!isGoToFirst_) return;
    result_->clearAllSentenceResult();
    currentSentenceIndex_ = 0;
    isFirstSentence_ = true;
    tableView_->reloadData();
    isGoToFirst_ = false;
}

void ExerciseViewController::didFinishSetting()
{
    tableView_->reloadData();
    setDotColor();
    refreshRecordFileDir();
}

// ---- play-all and play-all-recordings ----

void ExerciseViewController::playAllAction()
{
    playAllRuns_->askOrToggleRun(playAll_);
}

void ExerciseViewController::playAllRecordAction()
{
    playAllRuns_->askOrToggleRun(playAllRecord_);
}

void ExerciseViewController::playAllGoOn()
{
    playAllRuns_->runGoOn(playAll_);
}

void ExerciseViewController::playAllRecordGoOn()
{
    playAllRuns_->runGoOn(playAllRecord_);
}

void ExerciseViewController::resetWhenFinishPlayRecord()
{
    playAllRuns_->finishRun(playAllRecord_);
}

