#include "practice/ExerciseViewController.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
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
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "listening/ListenViewController.h"
#include "practice/DefaultPasswordCounter.h"
#include "practice/ExerciseControls.h"
#include "practice/ExerciseModeView_2.h"
#include "practice/ExerciseSettingView_2.h"
#include "practice/FinishRound.h"
#include "practice/LessonNavigation.h"
#include "practice/ManualModeHint.h"
#include "practice/PracticeMode.h"
#include "practice/RealSpeechEngines.h"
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

AppSetting& setting()
{
    return *DataSource::sharedDataSource()->appSetting();
}

media::AudioSession& session()
{
    return media::MediaDevices::current()->audioSession();
}

bool isAutomatic(std::int64_t readMode)
{
    return readMode > 0;
}

const ui::Color kRowGrey = ui::Color::rgb(239, 239, 239);

}  // namespace

ExerciseViewController::ExerciseViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson,
                                               std::shared_ptr<practice::SpeechEngines> engines)
    : ui::ViewController(ui::Device::current().isTablet() ? "ExerciseViewController_iPad" : "ExerciseViewController_2"),
      book_(std::move(book)), lesson_(std::move(lesson)), engines_(std::move(engines)),
      tablet_(ui::Device::current().isTablet()),
      playAll_(practice::PlayAllRun::Kind::References, tablet_, recordingsFolder()),
      playAllRecord_(practice::PlayAllRun::Kind::Recordings, tablet_, recordingsFolder())
{
    if (!engines_) engines_ = std::make_shared<practice::RealSpeechEngines>();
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
    lessonNameLabel_ = std::make_shared<ui::Label>(ui::Rect{50, segmentHolder->frame().size.height, screen.width - 100, 24});
    scoreLabel_ = std::make_shared<ui::Label>(ui::Rect{screen.width - 90, 70, 80, 30});
    scoreFaceImageView_ = std::make_shared<ui::ImageView>(ui::Rect{screen.width - 130, 70, 30, 30});
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 110, screen.width, screen.height - 180});
    playStatusImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 70, 30, 30});
    progressFrameView_ = std::make_shared<ui::View>(ui::Rect{45, 80, screen.width - 185, 10});
    progressFrameView_->setClipsToBounds(true);
    progressImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, screen.width - 185, 10});
    progressFrameView_->addSubview(progressImageView_);
    const double barY = screen.height - 60;
    // The bar: start/pause, replay, the mode, play-all, play-all-recordings and the settings.
    const double unit = screen.width / 8;
    playPauseButton_ = std::make_shared<ui::Button>(ui::Rect{4, barY, 44, 44});
    replayButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 1.25, barY, 44, 44});
    handFreeSwitchButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 2.5, barY, unit * 2 - 4, 44});
    playAllButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 4.6, barY, 44, 44});
    playAllRecordButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 5.8, barY, 44, 44});
    settingBtn_ = std::make_shared<ui::Button>(ui::Rect{screen.width - 44, barY, 40, 44});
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
    tableView_->setDataSource(weak);
    tableView_->setDelegate(weak);
    tableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tableView_->setBackgroundColor(ui::Color::rgb(232, 232, 232));
    handFreeSwitchButton_->setBackgroundImage(ui::Image::named(tablet_ ? "ModeSelect@2x.png" : "ModeSelect.png"));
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
        buttonOf(*run).setBackgroundImage(ui::Image::named(run->picture(false)));
        const auto toggle = run == &playAll_ ? &ExerciseViewController::playAllAction
                                             : &ExerciseViewController::playAllRecordAction;
        buttonOf(*run).addTarget([weak, toggle](ui::Control&) { if (auto s = weak.lock()) ((*s).*toggle)(); },
                                 ui::TouchUpInside);
    }
    refreshRecordFileDir();
    setReadModeIndes(exerciseMode_);
    setDotColor();
    initProgress(true);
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
    if (!session().isInputAvailable()) showAlert("温馨提示", "没有麦克风，请插入麦克风！", "好的");
    std::weak_ptr<ExerciseViewController> weak = self();
    session().requestRecordPermission([weak](bool granted) {
        fnd::RunLoop::main()->post([weak, granted] {
            auto screen = weak.lock();
            if (granted || !screen) return;
            screen->showTaggedAlert(kRecordPermissionAlertTag, "提示",
                                    "检测到您未开启麦克风，请在设置-隐私-麦克风中开启Parlora的麦克风使用权限。\n"
                                    "权限未开启，暂不能使用跟读功能，请点击确定，返回首页。",
                                    "确定");
        });
    });
    if (checkDefaultPassword()) return;
    if (!lesson_ || !lesson_->sentences())
        showTaggedAlert(kNoSentencesAlertTag, "错误", "上次练习的课程已被删除，请移步课程页重新选择！", "好的");
}

bool ExerciseViewController::checkDefaultPassword()
{
    const auto defaults = fnd::UserDefaults::standard();
    const AppInfo& account = *DataSource::sharedDataSource()->appInfo();
    if (!practice::DefaultPasswordCounter::countDisplay(account, *defaults,
                                                        practice::DefaultPasswordCounter::defaultPassword()))
        return false;
    showTaggedAlert(kDefaultPasswordAlertTag, "提示", "你的账号仍未修改密码！暂不能使用，为保障账号安全，请及时修改！",
                    "立即修改");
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
    holder->setUserInteractionEnabled(true);
    segmentControl_ = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{"听写", "跟读"}, tablet_ ? ui::Rect{234, 5, 300, 46} : ui::Rect{55, 7, 210, 30});
    segmentControl_->tintColor = ui::Color::rgb(0, 122, 255);
    segmentControl_->setSelectedSegmentIndex(1);
    std::weak_ptr<ExerciseViewController> weak = self();
    segmentControl_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->segmentChanged(); },
                               ui::ValueChanged);
    holder->addSubview(segmentControl_);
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
    dismissReport();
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
            screen.recoverProgressWhenFinishedPlaySelfRecord();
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
        runDisplayStep();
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
    if (cutStopCue) scoreAttempt();
    if (cutEndPrompt) lessonEndPromptOver();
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
    showAlert("错误", "播放声音失败!", "确定");
}

void ExerciseViewController::showAlert(const std::string& title, const std::string& message, const std::string& button)
{
    ui::AlertView::make(title, message, button)->showWithCompletion([](int) {});
}

void ExerciseViewController::showTaggedAlert(int tag, const std::string& title, const std::string& message,
                                             const std::string& cancel, std::vector<std::string> others)
{
    auto alert = ui::AlertView::make(title, message, cancel, std::move(others));
    alert->setTag(tag);
    alert->setDelegate(std::weak_ptr<ui::AlertViewDelegate>(self()));
    alert->showWithCompletion([](int) {});
}

void ExerciseViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    switch (alert.tag()) {
    case kLeavePlayAllAlertTag: answerLeavePlayAll(playAll_, index); break;
    case kLeavePlayAllRecordAlertTag: answerLeavePlayAll(playAllRecord_, index); break;
    case kClearRoundPlayAllAlertTag:
    case kClearRoundPlayAllRecordAlertTag:
        if (index == 1) toggleRun(alert.tag() == kClearRoundPlayAllAlertTag ? playAll_ : playAllRecord_);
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

// "取消" goes on with the paused run; "确定" leaves it for the first sentence.
void ExerciseViewController::answerLeavePlayAll(practice::PlayAllRun& run, int index)
{
    if (index == 0) {
        toggleRun(run);
        return;
    }
    isRunning_ = false;
    isPause_ = false;
    currentSentenceIndex_ = 0;
    tableView_->reloadData();
    enableAudioButton(true);
    run.setIndex(0);
    if (sentenceCount() > 0) tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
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
    case kOpeningPrompt: start(); break;
    case kTeacherAudio:
        if (lacksStudyRecording(currentSentenceIndex_)) {
            resetPractice();
        } else if (auto sentence = sentenceAt(currentSentenceIndex_);
            !sentence || !playSound(EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""), kReference)) {
            stop();
            playSoundErrorAlert();
        }
        break;
    case kRecordCue: beginRecord(); break;
    case kStopCue:
        if (attemptPending_) scoreAttempt();
        break;
    case kFeedback:
        if ((exerciseMode_ == mode::kSmart || exerciseMode_ == mode::kQuick) && refuseCount_ >= 4) {
            showAlert("提示", "您的发音(或麦克风)不够好，建议你用“鼓励为主”模式进行练习。", "确定");
            pauseAllWhenSetting();
        } else if (!playSound(EVGetPathWithType(EVPathTypeRecordWav).value_or(""), kOwnRecording)) {
            playSoundErrorAlert();
        }
        break;
    case kOwnRecording:
        recoverProgressWhenFinishedPlaySelfRecord();
        if (isRunning_) endSentence();
        break;
    case kFaceSound:
        if (!goOnEffectSound_.empty() && exerciseMode_ >= mode::kSmart) {
            playSound(std::exchange(goOnEffectSound_, std::string()), kGoOnPrompt);
        } else if (isAutomatic(exerciseMode_)) {
            start();
        }
        break;
    case kGoOnPrompt:
        recoverProgressWhenFinishedPlaySelfRecord();
        tapStartingRing();
        break;
    case kLessonEndPrompt: lessonEndPromptOver(); break;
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

void ExerciseViewController::start()
{
    if (exerciseMode_ == mode::kSmart) {
        scoreLabel_->setText("");
        scoreFaceImageView_->setImage(std::nullopt);
    }
    isRunning_ = true;
    if (isAutomatic(exerciseMode_) && isFirstSentence_) {
        currentSentenceIndex_ = 0;
        isFirstSentence_ = false;
        if (!playSound(resource("wavpath/Let's begin First sentence.wav"), kOpeningPrompt)) {
            stop();
            playSoundErrorAlert();
        }
        return;
    }
    if (!getSentences()) {
        stop();
        showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
        return;
    }
    if (lacksStudyRecording(currentSentenceIndex_)) {
        skipUnreadableSentence();
        return;
    }
    const auto sentence = sentenceAt(currentSentenceIndex_);
    bool played = true;
    if (exerciseMode_ == mode::kSingleSentence && sentence->haveTeacherAudio()) {
        played = playSound(EVGetPathWithType(EVPathTypeSentenceMP3, sentence).value_or(""), kTeacherAudio);
    } else if (exerciseMode_ == mode::kRecitation || exerciseMode_ == mode::kReadThrough) {
        beginRecord();
    } else {
        played = playSound(EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""), kReference);
        playState_ = 1;
    }
    if (!played) {
        stop();
        playSoundErrorAlert();
    }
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
        initProgress(true);
        tapStartingRing();
        return;
    }
    stop();
    stopPlayer();
    initProgress(true);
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

void ExerciseViewController::beginRecord()
{
    if (isRepeatExercise_) {
        isRepeatExercise_ = false;
        result_->isResultUpload = false;
        result_->clearAllSentenceResult();
    }
    scoreLabel_->setText("");
    scoreFaceImageView_->setImage(std::nullopt);
    runDisplayStep();
    if (!session().isInputAvailable()) {
        showAlert("温馨提示", "您的设备没有麦克风，请插入外接麦克风练习！", "好的");
        stop();
        return;
    }
    stopRecorder();
    refreshRecordFileDir();
    isRecording_ = true;
    recordState_ = 2;
    session().setCategory(media::AudioSession::Category::PlayAndRecord);
    if (!session().setActive(true)) fnd::Log::warning("Exercise", "Error creating session");
    std::string error;
    recorder_ = media::MediaDevices::current()->makeAudioRecorder(recordedFile_, media::RecorderSettings::speech(), &error);
    if (!recorder_) {
        fnd::Log::error("Exercise", "recorder refused: " + error);
        return;
    }
    recorder_->prepareToRecord();
    recorder_->record();
}

void ExerciseViewController::stopRecord(bool finished)
{
    if (!isRecording_ || !finished) return;
    isRecording_ = false;
    if (recorder_) recorder_->stop();
    recorder_.reset();
    session().setActive(false);
    attemptPending_ = true;
    if (!playSound(resource("wavpath/r_stop.wav"), kStopCue)) {
        attemptPending_ = false;
        stop();
    }
}

void ExerciseViewController::scoreAttempt()
{
    attemptPending_ = false;
    getResult();
}

void ExerciseViewController::getResult()
{
    const auto sentence = sentenceAt(currentSentenceIndex_);
    if (!sentence) return;
    practice::AttemptScorer scorer(engines_, practice::AttemptScorer::Settings::current());
    const auto outcome =
        scorer.getResult({sentence, currentSentenceIndex_, recordedFile_, refuseCount_, recordingsFolder().string()},
                         *result_, recodPathDictionary_);
    if (outcome.alert) {
        showAlert(outcome.alert->title, outcome.alert->message, outcome.alert->button);
        stop();
        return;
    }
    refuseCount_ = outcome.refuseCount;
    if (outcome.scoreText) {
        scoreLabel_->setText(*outcome.scoreText);
        scoreLabel_->setTextColor(outcome.scoreColor);
    }
    notFluentNoisy_ += outcome.fluencyPenalty;
    tableView_->reloadData();
    if (exerciseMode_ == mode::kSmart) {
        if (!playSound(EVGetPathWithType(EVPathTypeFeedbackWav).value_or(""), kFeedback)) {
            stop();
            playSoundErrorAlert();
        }
    } else if (mode::isManual(exerciseMode_)) {
        controls_->feedbackButton().setHidden(false);
    } else if (isRunning_) {
        endSentence();
    }
}

void ExerciseViewController::endSentence()
{
    const std::int64_t count = sentenceCount();
    const auto sentence = sentenceAt(currentSentenceIndex_);
    if (!sentence) {
        stop();
        return;
    }
    const auto passScore = static_cast<double>(setting().passScore);
    const auto stored = result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    const double score = stored ? stored->currentScore : 0;
    const std::int64_t attempts = stored ? stored->exerciseCount : 0;
    const bool passed = (stored && stored->isReturnCodePositive && score >= passScore) || attempts >= 2;
    const bool finished =
        passed && static_cast<std::int64_t>(result_->sentenceResults().size()) == sentencesWithStudyRecording();
    if (!finished && passed && currentSentenceIndex_ < count - 1) {
        ++currentSentenceIndex_;
        if (mode::isManual(exerciseMode_))
            --currentSentenceIndex_;
        else
            scrollToCurrentRow();
        tableView_->reloadData();
    }
    bool faceSound = false;
    if (stored && stored->isReturnCodePositive && sentence->haveStudyAudio()) {
        faceSound = setting().isEffectSoundOn;
        playFaceAnimationIsGood(score >= passScore, faceSound);
    }
    if (mode::isManual(exerciseMode_) || finished) {
        if (finished && !mode::isManual(exerciseMode_)) {
            showResult();
            lessonEndPromptPlaying_ =
                playSound(resource("wavpath/You have finished this session Here is the result.wav"), kLessonEndPrompt);
            if (!lessonEndPromptPlaying_) reportWhenReady();
        }
        stop();
        return;
    }
    std::string prompt;
    if (passed) {
        if (currentSentenceIndex_ > count - 1) {
            --currentSentenceIndex_;
            stop();
            return;
        }
        prompt = count / 2 == static_cast<std::int64_t>(result_->sentenceResults().size()) ? "wavpath/go_on.wav"
                                                                                          : "wavpath/Next one.wav";
    } else {
        prompt = attempts == 1 ? "wavpath/Try it again.wav" : "wavpath/One more time.wav";
    }
    playGoOnPrompt(resource(prompt));
    (void)faceSound;
}

void ExerciseViewController::playGoOnPrompt(const std::string& path)
{
    if (audioPlayer_ && audioPlayer_->tag() == kFaceSound && audioPlayer_->isPlaying()) {
        goOnEffectSound_ = path;
        return;
    }
    if (exerciseMode_ == mode::kQuick) {
        later(1.0, [path](ExerciseViewController& screen) { screen.playSound(path, kGoOnPrompt); });
        return;
    }
    playSound(path, kGoOnPrompt);
}

bool ExerciseViewController::lacksStudyRecording(std::int64_t index) const
{
    const auto sentence = sentenceAt(index);
    return sentence && sentence->getSentenceFiles() && !practice::AttemptScorer::hasStudyRecording(sentence);
}

std::int64_t ExerciseViewController::sentencesWithStudyRecording() const
{
    std::int64_t count = 0;
    for (std::int64_t index = 0; index < sentenceCount(); ++index)
        if (!lacksStudyRecording(index)) ++count;
    return count;
}

void ExerciseViewController::scrollToCurrentRow()
{
    if (currentSentenceIndex_ < 0 || currentSentenceIndex_ >= sentenceCount()) return;
    tableView_->scrollToRow({0, static_cast<int>(currentSentenceIndex_)}, ui::TableViewScrollPosition::Middle, true);
}

// Only the teacher's audio of such a sentence can be heard (in the single-sentence mode).
void ExerciseViewController::skipUnreadableSentence()
{
    if (mode::isManual(exerciseMode_)) {
        const auto sentence = sentenceAt(currentSentenceIndex_);
        if (exerciseMode_ == mode::kSingleSentence && sentence->haveTeacherAudio() &&
            playSound(EVGetPathWithType(EVPathTypeSentenceMP3, sentence).value_or(""), kTeacherAudio))
            return;
        resetPractice();
        return;
    }
    const std::int64_t from = currentSentenceIndex_;
    while (currentSentenceIndex_ < sentenceCount() && lacksStudyRecording(currentSentenceIndex_)) ++currentSentenceIndex_;
    if (currentSentenceIndex_ >= sentenceCount()) {
        // Nothing readable after it: the round waits at the last readable sentence.
        currentSentenceIndex_ = from;
        while (currentSentenceIndex_ > 0 && lacksStudyRecording(currentSentenceIndex_)) --currentSentenceIndex_;
        tableView_->reloadData();
        resetPractice();
        return;
    }
    scrollToCurrentRow();
    tableView_->reloadData();
    start();
}

void ExerciseViewController::showResult()
{
    resultRepeatUpload_.reset();
    dismissReport();
    practice::finishRound(result_, currentSentenceIndex_, exerciseMode_, notFluentNoisy_,
                          *DataSource::sharedDataSource());
    const std::shared_ptr<Result> finished = result_;
    awaitingReport_ = finished;
    pendingUploadState_ = ResultAlertView::UploadState::Started;
    zipName_.clear();
    zipFile_.clear();
    std::weak_ptr<ExerciseViewController> weak = self();
    // The serial queue of the recordings: a zip being packed is finished before they are deleted.
    practice::RecordingsZip::pack(*finished, recodPathDictionary_, LessonNavigation::recordingsQueue(),
                                  [weak, finished](const std::string& name, const std::string& path) {
                                      if (auto transfers = CoreServices::transferCenter())
                                          transfers->upLoadResult(finished);
                                      if (auto screen = weak.lock()) screen->roundPacked(finished, name, path);
                                  });
    // A fresh round: nothing done from now on touches the stored one.
    notFluentNoisy_ = 0;
    result_ = newResult();
    isRepeatExercise_ = true;
    currentSentenceIndex_ = 0;
    refuseCount_ = 0;
}

// ---- the hand-over of a finished round and its upload ----

void ExerciseViewController::roundPacked(const std::shared_ptr<Result>& finished, const std::string& zipName,
                                         const std::string& zipPath)
{
    zipName_ = zipName;
    zipFile_ = zipPath;
    resultRepeatUpload_ = finished;
    reportWhenReady();
}

void ExerciseViewController::lessonEndPromptOver()
{
    lessonEndPromptPlaying_ = false;
    reportWhenReady();
}

void ExerciseViewController::reportWhenReady()
{
    if (!awaitingReport_ || awaitingReport_ != resultRepeatUpload_ || lessonEndPromptPlaying_ || !enterFlag_) return;
    showReport(std::exchange(awaitingReport_, nullptr), pendingUploadState_);
    state_ = 1;
    if (tableView_) {
        if (sentenceCount() > 0) tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
        tableView_->reloadData();
    }
}

bool ExerciseViewController::keepForReport(const std::shared_ptr<Result>& result, ResultAlertView::UploadState state)
{
    if (resultAlertView_ || !result || result != awaitingReport_ || exerciseMode_ == mode::kRecitation) return false;
    pendingUploadState_ = state;
    return true;
}

void ExerciseViewController::showReport(const std::shared_ptr<Result>& finished, ResultAlertView::UploadState state)
{
    if (exerciseMode_ == mode::kRecitation) {
        showAlert("结果", finished->totalScore == -98 ? "背诵通过" : "背诵不过", "知道了");
        return;
    }
    dismissReport();
    resultAlertView_ = std::make_shared<ResultAlertView>(finished, true);
    resultAlertView_->setDelegate(self());
    ui::NavigationController* container = navigationController();
    resultAlertView_->showInView(container ? container->view() : view());
    resultAlertView_->showUploadState(state);
}

void ExerciseViewController::dismissReport()
{
    if (resultAlertView_) resultAlertView_->dismiss();
    resultAlertView_.reset();
}

std::shared_ptr<Result> ExerciseViewController::ownUpload(int type, const std::shared_ptr<Result>& userData) const
{
    if (type != kRequestTypeRecordScore || !userData || userData != resultRepeatUpload_) return nullptr;
    return userData;
}

void ExerciseViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr& error,
                                                         const RequestObject& userData)
{
    const auto result = ownUpload(type, userData.object<Result>());
    if (!result) return;
    result->isResultUpload = false;
    using State = ResultAlertView::UploadState;
    const bool noConnection = error && error->kind == RequestError::Kind::Connection;
    const State state = result->isScoreResultUpload ? State::RecordingsFailed
                        : noConnection              ? State::ScoreFailedNoConnection
                                                    : State::ScoreFailed;
    if (keepForReport(result, state)) return;
    if (!resultAlertView_) {
        showAlert("提示", "上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!", "确定");
        return;
    }
    resultAlertView_->showUploadState(state);
}

void ExerciseViewController::requestTypeDidFinish(int type, const RequestObject&, const RequestObject& userData)
{
    const auto result = ownUpload(type, userData.object<Result>());
    if (!result || !result->isResultUpload) return;
    if (keepForReport(result, ResultAlertView::UploadState::Finished)) {
        DataSource::sharedDataSource()->saveUserBooks();
        return;
    }
    if (resultAlertView_)
        resultAlertView_->showUploadState(ResultAlertView::UploadState::Finished);
    else
        showAlert("成功", "成绩上传成功", "确定");
    DataSource::sharedDataSource()->saveUserBooks();
}

void ExerciseViewController::requestTypeUpLoading(int type, std::int64_t, const std::shared_ptr<Result>& result)
{
    if (!ownUpload(type, result)) return;
    const auto state = result->isResultUpload ? ResultAlertView::UploadState::Finished
                                              : ResultAlertView::UploadState::ScoreAccepted;
    if (keepForReport(result, state) || !resultAlertView_) return;
    resultAlertView_->showUploadState(state);
}

void ExerciseViewController::resultAlertViewDidPressButtonTag(ResultAlertView& report, int tag)
{
    switch (tag) {
    case ResultAlertView::kMoreTag: showLessonList(); break;
    case ResultAlertView::kCloseTag: dismissReport(); break;
    case ResultAlertView::kUploadAgainTag: {
        report.showUploadState(ResultAlertView::UploadState::Started);
        const auto transfers = CoreServices::transferCenter();
        if (!transfers) break;
        if (report.result()->isScoreResultUpload)
            transfers->uploadMP3(report.result());
        else
            transfers->upLoadResult(report.result());
        break;
    }
    default: break;
    }
}

void ExerciseViewController::showLessonList()
{
    if (auto* container = navigationController()) {
        appendLessonList(*container, true);
        dismissReport();
        return;
    }
    ui::ViewController* presenter = presentingViewController();
    auto* container = dynamic_cast<ui::NavigationController*>(presenter);
    if (!container && presenter) container = presenter->navigationController();
    if (container) appendLessonList(*container, false);
    dismissReport();
    dismissViewController(true);
}

void ExerciseViewController::appendLessonList(ui::NavigationController& container, bool animated)
{
    auto stack = container.viewControllers();
    if (stack.empty() || !std::dynamic_pointer_cast<LessonsViewController>(stack.back()))
        stack.push_back(std::make_shared<LessonsViewController>(book_));
    container.setViewControllers(stack, animated);
}

// ---- the step machines ----

void ExerciseViewController::tap(Event event)
{
    CircularProgress* ring = event == Event::PlayTap     ? &controls_->playRing()
                             : event == Event::RecordTap ? &controls_->recordRing()
                                                         : nullptr;
    ui::View& control = ring ? static_cast<ui::View&>(*ring) : static_cast<ui::View&>(controls_->feedbackButton());
    control.setUserInteractionEnabled(false);
    if (ring) isHideFeedbackButton_ = false;
    apply(ModeTransitions::of(readMode(), state_, event));
    control.setUserInteractionEnabled(true);
}

void ExerciseViewController::playProgressAction()
{
    tap(Event::PlayTap);
}

void ExerciseViewController::recordProgressAction()
{
    tap(Event::RecordTap);
}

void ExerciseViewController::feedbackProgressAction()
{
    tap(Event::FeedbackTap);
}

void ExerciseViewController::circularProgressFinishedWithID(const std::string&)
{
    // The teacher audio's ring in the single-sentence mode does not move on: the reference
    // recording follows it, and its own ring leads to the record cue.
    if (readMode() == mode::kSingleSentence && state_ == 2 && audioPlayer_ && audioPlayer_->tag() == kTeacherAudio)
        return;
    apply(ModeTransitions::of(readMode(), state_, Event::RingEnd));
}

void ExerciseViewController::apply(const ModeTransitions::Transition& transition)
{
    if (!transition.occurs) return;
    if (transition.clearRecordState) recordState_ = 0;
    if (transition.step) state_ = *transition.step;
    for (Call call : transition.now) run(call);
    if (transition.afterHalfSecond.empty()) return;
    // The delayed calls belong to the sentence they were planned for: when practice has moved to
    // the next one meanwhile (the quick mode scores and moves on before they fall due), they would
    // stop its sounds in a step they were not meant for.
    later(0.5, [calls = transition.afterHalfSecond, sentence = currentSentenceIndex_](ExerciseViewController& screen) {
        if (screen.currentSentenceIndex_ != sentence) return;
        for (Call call : calls) screen.run(call);
    });
}

void ExerciseViewController::run(Call call)
{
    const practice::ExerciseControls::Context context{readMode(), tablet_, currentAudioTime_, nullptr};
    switch (call) {
    case Call::Sound: runSoundStep(); break;
    case Call::Display: runDisplayStep(); break;
    case Call::StopRecording: stopRecord(true); break;
    case Call::EndSentence: endSentence(); break;
    case Call::FeedbackPlaying: controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackPlaying, context); break;
    case Call::FeedbackTap: feedbackProgressAction(); break;
    case Call::ShowScore: setScoreVisible(true, true); break;
    }
}

void ExerciseViewController::setScoreVisible(bool text, bool face)
{
    scoreLabel_->setHidden(!text);
    scoreFaceImageView_->setHidden(!face);
}

void ExerciseViewController::runSoundStep()
{
    using Op = practice::SoundSteps::Op;
    const practice::ExerciseControls::Context context{readMode(), tablet_, currentAudioTime_, nullptr};
    for (Op op : practice::SoundSteps::of(readMode(), state_)) {
        switch (op) {
        case Op::NotRunning: isRunning_ = false; break;
        case Op::Running: isRunning_ = true; break;
        case Op::ScoreHidden: setScoreVisible(false, false); break;
        case Op::ScoreShown: setScoreVisible(true, true); break;
        case Op::StopPlayer: stopPlayer(); break;
        case Op::StopRecorder: stopRecorder(); break;
        case Op::PlayStateOne: playState_ = 1; break;
        case Op::Start: start(); break;
        case Op::FeedbackStateZero: feedbackState_ = 0; break;
        case Op::HideFeedbackButton: controls_->feedbackButton().setHidden(true); break;
        case Op::ShowFeedbackIdle:
            controls_->feedbackButton().setHidden(false);
            controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackIdle, context);
            break;
        case Op::FeedbackPictureIdle:
            controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackIdle, context);
            break;
        case Op::LookUpDuration:
            currentAudioTime_ = getAudioDuration();
            if (currentAudioTime_ < 0) return;
            break;
        case Op::EndUnlessRecordIdle:
            if (recordState_ != 0) return;
            break;
        case Op::RecordCue:
            recordState_ = 2;
            if (!playSound(resource("wavpath/r_begin.wav"), kRecordCue)) {
                stop();
                playSoundErrorAlert();
                recordState_ = 0;
                isRunning_ = false;
            }
            break;
        case Op::EndUnlessFeedbackIdle:
            if (feedbackState_ != 0) return;
            break;
        case Op::Feedback:
            if (playSound(EVGetPathWithType(EVPathTypeFeedbackWav).value_or(""), kFeedback)) {
                feedbackState_ = 1;
                controls_->setFeedbackPicture(practice::ControlPictures::Look::FeedbackPlaying, context);
            } else {
                stop();
                playSoundErrorAlert();
                isRunning_ = false;
            }
            break;
        }
    }
}

void ExerciseViewController::runDisplayStep()
{
    const auto step = practice::DisplaySteps::of(readMode(), state_);
    if (step.looksUpDuration) {
        currentAudioTime_ = getAudioDuration();
        if (currentAudioTime_ < 0) return;
    }
    const practice::ExerciseControls::Context context{readMode(), tablet_, currentAudioTime_, self()};
    bool feedbackStateZero = false;
    const auto score = controls_->apply(step, context, feedbackStateZero);
    if (feedbackStateZero) feedbackState_ = 0;
    using Score = practice::DisplaySteps::Score;
    if (score == Score::Hidden) setScoreVisible(false, false);
    if (score == Score::Shown) setScoreVisible(true, true);
    if (score == Score::TextShownFaceHidden) setScoreVisible(true, false);
}

void ExerciseViewController::initProgress(bool fresh)
{
    const std::int64_t readingMode = readMode();
    if (fresh) {
        state_ = 1;
        runDisplayStep();
        return;
    }
    if (readingMode == mode::kListenSpeakApart) {
        state_ = feedbackState_ == 1 ? 5 : 6;
        runDisplayStep();
        if (isHideFeedbackButton_) {
            controls_->feedbackButton().setHidden(true);
            isHideFeedbackButton_ = false;
        }
    } else if (readingMode == mode::kQuick) {
        controls_->feedbackButton().setHidden(true);
    } else if (readingMode == mode::kRecitation || readingMode == mode::kReadThrough) {
        controls_->playRing().setHidden(true);
    }
}

void ExerciseViewController::recoverProgressWhenFinishedPlaySelfRecord()
{
    const std::int64_t readingMode = readMode();
    state_ = readingMode == mode::kListenSpeakApart ? 4 : readingMode == mode::kSingleSentence ? 5 : 1;
    runDisplayStep();
}

double ExerciseViewController::getAudioDuration()
{
    if (!getSentencesWithIndex(currentSentenceIndex_)) {
        showAlert("提示", "获取音频时间长度失败。", "确定");
        return -1;
    }
    const auto sentence = sentenceAt(currentSentenceIndex_ < 0 ? 0 : currentSentenceIndex_);
    const auto player =
        media::MediaDevices::current()->makeAudioPlayer(EVGetPathWithType(EVPathTypeSentenceWav, sentence).value_or(""));
    return player ? player->duration() : 0;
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
        tintRow(run->playedRow(), kRowGrey);
        isPause_ = true;
        toggleRun(*run);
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
    initProgress(true);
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
        showTaggedAlert(kManualModeHintAlertTag, "提示", "单句和听说分离模式供自选重点练习某单句，不记录成绩和时间。",
                        "确定", {"3天内不再提示"});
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
    askOrToggleRun(playAll_);
}

void ExerciseViewController::playAllRecordAction()
{
    askOrToggleRun(playAllRecord_);
}

void ExerciseViewController::askOrToggleRun(practice::PlayAllRun& run)
{
    if (run.isActive() || result_->sentenceResults().empty()) {
        toggleRun(run);
        return;
    }
    showTaggedAlert(&run == &playAll_ ? kClearRoundPlayAllAlertTag : kClearRoundPlayAllRecordAlertTag, "提示",
                    "重新开始将清除本轮成绩，确定吗？", "取消", {"确定"});
}

void ExerciseViewController::playAllGoOn()
{
    runGoOn(playAll_);
}

void ExerciseViewController::playAllRecordGoOn()
{
    runGoOn(playAllRecord_);
}

void ExerciseViewController::resetWhenFinishPlayRecord()
{
    finishRun(playAllRecord_);
}

ui::Button& ExerciseViewController::buttonOf(const practice::PlayAllRun& run)
{
    return &run == &playAll_ ? *playAllButton_ : *playAllRecordButton_;
}

practice::PlayAllRun& ExerciseViewController::otherRun(const practice::PlayAllRun& run)
{
    return &run == &playAll_ ? playAllRecord_ : playAll_;
}

// A tap on a run's button: the other run stops, a busy sentence practice is reset; then the run
// pauses when it plays, else starts or resumes.
void ExerciseViewController::toggleRun(practice::PlayAllRun& run)
{
    ui::Button& button = buttonOf(run);
    button.setUserInteractionEnabled(false);
    result_->clearAllSentenceResult();
    refuseCount_ = 0;
    if (practice::PlayAllRun& other = otherRun(run); other.isActive()) {
        tintRow(other.playedRow(), kRowGrey);
        isPause_ = true;
        toggleRun(other);
        isPause_ = false;
        other.setIndex(0);
    } else if (playState_ != 0 || recordState_ != 0 || feedbackState_ != 0) {
        resetPractice();
        isPause_ = false;
    }
    if (isPause_)
        pauseRun(run);
    else
        startRun(run);
    button.setUserInteractionEnabled(true);
}

void ExerciseViewController::pauseRun(practice::PlayAllRun& run)
{
    isRunning_ = false;
    isPause_ = false;
    stopPlayer();
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(false)));
    enableAudioButton(true);
}

void ExerciseViewController::startRun(practice::PlayAllRun& run)
{
    enableAudioButton(false);
    run.stepBack();
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(true)));
    if (run.next(sentenceCount())) {
        playNext(run, false);
        return;
    }
    finishRun(run);
    if (run.kind() == practice::PlayAllRun::Kind::Recordings) {
        showAlert("提示", "当前没有任何录音", "确定");
        return;
    }
    stop();
    showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
}

void ExerciseViewController::runGoOn(practice::PlayAllRun& run)
{
    if (!isRunning_) return;
    tintRow(run.playedRow(), kRowGrey);
    playNext(run, true);
}

void ExerciseViewController::playNext(practice::PlayAllRun& run, bool animated)
{
    const bool references = run.kind() == practice::PlayAllRun::Kind::References;
    auto row = run.next(sentenceCount());
    while (references && row && lacksStudyRecording(*row)) {
        run.setIndex(*row + 1);
        row = run.next(sentenceCount());
    }
    if (!row) {
        finishRun(run);
        return;
    }
    if (references && !getSentencesWithIndex(*row)) {
        stop();
        finishRun(run);
        showAlert("错误", "获取句子文件失败,重新下载本课可能解决！", "确定");
        return;
    }
    isRunning_ = true;
    tableView_->scrollToRow({0, static_cast<int>(*row)}, ui::TableViewScrollPosition::Middle, animated);
    tintRow(*row, run.tint());
    run.setIndex(*row + 1);
    isPause_ = true;
    const std::string path = references ? EVGetPathWithType(EVPathTypeSentenceWav, sentenceAt(*row)).value_or("")
                                        : run.recordingPath(*row);
    if (playSound(path, run.soundKind())) return;
    stop();
    finishRun(run);
    playSoundErrorAlert();
}

// The run is over (or cannot go on): the controls are back and the first sentence is current.
void ExerciseViewController::finishRun(practice::PlayAllRun& run)
{
    run.setIndex(0);
    buttonOf(run).setBackgroundImage(ui::Image::named(run.picture(false)));
    isRunning_ = false;
    isPause_ = false;
    currentSentenceIndex_ = 0;
    enableAudioButton(true);
    if (run.kind() == practice::PlayAllRun::Kind::Recordings && sentenceCount() > 0)
        tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Middle, true);
    tableView_->reloadData();
}

void ExerciseViewController::tintRow(std::int64_t row, ui::Color color)
{
    if (row < 0 || row >= sentenceCount()) return;
    tableView_->layoutIfNeeded();
    if (auto* cell = tableView_->cellForRow({0, static_cast<int>(row)})) cell->contentView().setBackgroundColor(color);
}

// ---- the sentence list ----

int ExerciseViewController::numberOfRows(ui::TableView&, int)
{
    return static_cast<int>(sentenceCount());
}

std::shared_ptr<ui::TableViewCell> ExerciseViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const std::string identifier = "myCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<SentenceTableCell>(table.dequeueReusableCell(identifier));
    if (!cell) cell = std::make_shared<SentenceTableCell>(identifier, tablet_);
    refreshTableViewCell(*cell, path.row);
    return cell;
}

double ExerciseViewController::measure(const std::string& text, bool sentence) const
{
    const ui::Font font = sentence ? ui::Font::named("Arial", tablet_ ? 28 : 20) : ui::Font::system(tablet_ ? 24 : 16);
    const double height = ui::FontMetrics::shared().sizeOf(text, font, tablet_ ? 660 : 220).height;
    return std::min(height, 1000.0);
}

// Before the first start the first row is shown as the current one, so that the controls stand below
// its text instead of over it.
std::int64_t ExerciseViewController::shownSentenceRow() const
{
    return std::max<std::int64_t>(currentSentenceIndex_, 0);
}

std::optional<double> ExerciseViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const auto sentence = sentenceAt(path.row);
    if (!sentence) return std::nullopt;
    const auto stored = result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    double height = measure(stored ? stored->sentenceDisplay.text() : sentence->contentString, true) + 20;
    if (setting().shouldDisplayTranslation) height += measure(sentence->nativeContentString, false) + 5;
    if (path.row == shownSentenceRow()) height += 80;
    return height + 5;
}

void ExerciseViewController::refreshTableViewCell(SentenceTableCell& cell, int row)
{
    const auto sentence = sentenceAt(row);
    if (!sentence) return;
    const bool current = row == shownSentenceRow();
    cell.contentView().setBackgroundColor(current ? ui::Color::whiteColor() : ui::Color::rgb(239, 239, 239));
    if (sentence->roleName == "A" || sentence->roleName == "B") {
        const bool boy = sentence->roleName == "A";
        cell.headImage().setImage(ui::Image::named(tablet_ ? (boy ? "BoyPic_iPad.png" : "GirlPic_iPad.png")
                                                           : (boy ? "touxiangM.png" : "touxiangW.png")));
    } else {
        for (ui::View* view : {static_cast<ui::View*>(&cell.contentLabel()),
                               static_cast<ui::View*>(&cell.nativeContentLabel()),
                               static_cast<ui::View*>(&controls_->panel())}) {
            if (view == &controls_->panel() && !current) continue;
            view->setFrame({{30, view->frame().origin.y}, view->frame().size});
        }
    }
    const auto stored = result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
    const bool masked = stored && exerciseMode_ == mode::kRecitation &&
                        !(stored->isReturnCodePositive && stored->currentScore >= setting().passScore) &&
                        stored->exerciseCount < 2;
    if (!masked) refreshTexts(cell, *sentence, stored.get(), current);
    if (current) attachControls(cell, stored != nullptr);
}

void ExerciseViewController::refreshTexts(SentenceTableCell& cell, const Sentence& sentence,
                                          const SentenceResult* stored, bool current)
{
    ui::Label& content = cell.contentLabel();
    const ui::Rect frame = content.frame();
    if (stored) {
        const double height = measure(stored->sentenceDisplay.text(), true) + 5;
        content.setFrame({frame.origin, {tablet_ ? 660.0 : 220.0, height}});
        content.setAttributedText(current ? stored->highlightedSentenceDisplay : stored->sentenceDisplay);
        placeTranslation(cell, sentence);
        cell.cellFace().setHidden(!current);
        cell.cellScore().setHidden(exerciseMode_ == mode::kRecitation);
        const ui::Rect score = cell.cellScore().frame();
        cell.cellScore().setFrame(
            {{score.origin.x, (content.frame().size.height + cell.nativeContentLabel().frame().size.height) / 2},
             score.size});
        return;
    }
    cell.cellScore().setHidden(true);
    cell.cellFace().setHidden(true);
    std::string text = sentence.contentString;
    if (exerciseMode_ == mode::kRecitation) text = current ? text.substr(0, text.find(' ')) : " ";
    content.setFrame({frame.origin, {frame.size.width, measure(text, true) + 5}});
    ui::AttributedText attributed(text);
    attributed.setFont(0, text.size(), ui::Font::named("Arial", tablet_ ? 28 : 20));
    attributed.setColor(0, text.size(), ui::Color::black());
    content.setAttributedText(attributed);
    placeTranslation(cell, sentence);
    cell.cellScore().setText("");
    cell.cellFace().setImage(std::nullopt);
}

void ExerciseViewController::placeTranslation(SentenceTableCell& cell, const Sentence& sentence)
{
    ui::Label& native = cell.nativeContentLabel();
    const ui::Rect content = cell.contentLabel().frame();
    if (!setting().shouldDisplayTranslation) {
        native.setText("");
        native.setFrame({native.frame().origin, {native.frame().size.width, 0}});
        return;
    }
    native.setFrame({{native.frame().origin.x, content.origin.y + content.size.height + 5},
                     {native.frame().size.width, measure(sentence.nativeContentString, false)}});
    native.setText(sentence.nativeContentString);
    native.setTextColor(ui::Color::rgb(105, 105, 105));
}

void ExerciseViewController::attachControls(SentenceTableCell& cell, bool scored)
{
    ui::ImageView& panel = controls_->panel();
    cell.addSubview(controls_->panelPtr());
    controls_->playRing().setHidden(false);
    controls_->recordRing().setHidden(false);
    controls_->feedbackButton().setHidden(exerciseMode_ == mode::kRecitation || exerciseMode_ == mode::kReadThrough);
    scoreLabel_ = cell.cellScorePtr();
    scoreLabel_->setBackgroundColor(ui::Color::clear());
    scoreFaceImageView_ = cell.cellFacePtr();
    const ui::Rect content = cell.contentLabel().frame();
    const double below = content.origin.y + content.size.height + cell.nativeContentLabel().frame().size.height;
    panel.setFrame({{panel.frame().origin.x, below + 15}, panel.frame().size});
    const ui::Rect score = cell.cellScore().frame();
    cell.cellScore().setFrame({{score.origin.x, below + 25}, score.size});
    initProgress(!scored);
}

void ExerciseViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    if (playAll_.isActive() || playAllRecord_.isActive()) {
        const bool references = playAll_.isActive();
        showTaggedAlert(references ? kLeavePlayAllAlertTag : kLeavePlayAllRecordAlertTag, "提示",
                        references ? "离开全文播放，进行跟读" : "离开跟读全放，进行跟读", "取消", {"确定"});
        isPause_ = true;
        toggleRun(references ? playAll_ : playAllRecord_);
        return;
    }
    if (isAutomatic(exerciseMode_)) {
        showAlert("温馨提示", "您当前处于自动模式，不能点击，点击模式按钮，切换手动练习模式！", "确定");
    } else {
        chooseSentence(path.row);
    }
    currentAudioTime_ = -1;
    table.deselectRow(path, false);
    setDotColor();
    if (exerciseMode_ != mode::kSingleSentence) return;
    controls_->stopRings();
    later(0.5, [](ExerciseViewController& screen) { screen.playProgressAction(); });
}

void ExerciseViewController::chooseSentence(int row)
{
    if (currentSentenceIndex_ < 0) currentSentenceIndex_ = 0;
    if (row < 0 || row >= sentenceCount()) return;
    if (const auto sentence = sentenceAt(currentSentenceIndex_)) {
        const auto stored = result_->sentenceResultWithSentenceIndexID(sentence->sentenceIndexID);
        if (stored && stored->isReturnCodePositive)
            playFaceAnimationIsGood(stored->currentScore >= setting().passScore, false);
    }
    currentSentenceIndex_ = row;
    tableView_->reloadData();
    if (exerciseMode_ != mode::kListenSpeakApart) return;
    state_ = 1;
    runSoundStep();
    feedbackState_ = 0;
    isHideFeedbackButton_ = true;
    controls_->feedbackButton().setHidden(true);
}
