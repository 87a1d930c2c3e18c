/*
 * Lays out the follow-read screen, wires its buttons, swipes and rings, and hands their events to
 * role objects that carry out the practice. Ring taps and sweep ends go to steps_, finished sounds
 * to sounds_, alert answers to popups_, upload replies to roundEnd_ and play-all taps to
 * playAllRuns_. These roles call back through the screen's ports and meet in the one shared_
 * state. loadView creates the widgets and viewDidLoad the rings, so both must run before a control
 * or a ring is touched. enterFlag is true from viewWillAppear to viewWillDisappear and gates
 * delayed steps; leaving stops the sounds and the recorder and deletes the round's recordings.
 */
#include "practice/ExerciseViewController.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/Sentence.h"
#include "core/StoragePaths.h"
#include "core/request/RequestManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "listening/ActivitySegment.h"
#include "listening/ListenViewController.h"
#include "practice/DefaultPasswordCounter.h"
#include "practice/ExerciseControls.h"
#include "practice/ExercisePlayAll.h"
#include "practice/ExercisePopups.h"
#include "practice/ExerciseSounds.h"
#include "practice/ExerciseRoundEnd.h"
#include "practice/ExerciseSentenceList.h"
#include "practice/ExerciseSteps.h"
#include "practice/SentenceRound.h"
#include "practice/LessonNavigation.h"
#include "practice/ManualModeHint.h"
#include "practice/PracticeMode.h"
#include "speech/RealSpeechEngines.h"
#include "listening/ResultAlertView.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using practice::ModeTransitions;
using Call = ModeTransitions::Call;
using Event = ModeTransitions::Event;
namespace mode = practice::mode;

// Names the page in both beginLogPage and endLogPage; the two calls must use the same name to form
// a pair.
constexpr const char* kPageName = "ExerciseViewController";

}  // namespace

// The member order in the header matters here. recordingsFolder() reads book_ and lesson_, so both
// must be declared before shared_. The steps role takes a reference to the state through shared()
// in its own constructor, so shared_ must in turn come before steps_. The roles receive a screen
// that is still under construction and without a view.
ExerciseViewController::ExerciseViewController(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson,
                                               std::shared_ptr<speech::SpeechEngines> engines)
    : ui::ViewController(ui::LayoutRegistry::variant("ExerciseViewController", "_iPad", "_2", "_2")),
      book_(std::move(book)), lesson_(std::move(lesson)), engines_(std::move(engines)),
      shared_(ScreenHelpers::isTablet(), recordingsFolder()),
      list_(std::make_shared<practice::ExerciseSentenceList>(*this)),
      playAllRuns_(std::make_unique<practice::ExercisePlayAll>(*this)),
      roundEnd_(std::make_unique<practice::ExerciseRoundEnd>(*this)),
      steps_(std::make_unique<practice::ExerciseSteps>(*this)), round_(std::make_unique<practice::SentenceRound>(*this)),
      sounds_(std::make_unique<practice::ExerciseSounds>(*this)), popups_(std::make_unique<practice::ExercisePopups>(*this))
{
    if (!engines_) engines_ = std::make_shared<speech::RealSpeechEngines>();
    // Gives the round a result from the start, before the first sentence is scored.
    shared_.result = newResult();
    // The stored mode is normalised before it is copied, so exerciseMode begins with a mode the
    // screen knows.
    setMode();
    shared_.exerciseMode = setting().readMode;
    if (book_ && lesson_) DataSource::sharedDataSource()->setCurrentLesson(lesson_);
}

ExerciseViewController::~ExerciseViewController()
{
    stopObservingResignActive();
    shared_.enterFlag = false;
    shared_.awaitingReport.reset();
    // The player is detached before it is stopped, so that stopping it cannot call back into a
    // screen that is being destroyed.
    if (shared_.audioPlayer) shared_.audioPlayer->setDelegate({});
    stopPlayer();
    stopRecorder();
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    if (!shared_.recordedFile.empty()) std::filesystem::remove(shared_.recordedFile, ignored);
}

// Starts an empty result that carries the names and ids of the book and the lesson. Without a book
// or a lesson the matching fields keep the defaults of Result.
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

// Needs the screen to be owned by a shared_ptr already, so it cannot be used in the constructor or
// the destructor. That is why callbacks and delegates are wired in viewDidLoad and not at
// construction.
std::shared_ptr<ExerciseViewController> ExerciseViewController::self()
{
    return std::static_pointer_cast<ExerciseViewController>(shared_from_this());
}

void ExerciseViewController::setMode()
{
    setting().readMode = mode::normalised(setting().readMode);
}

// Reads the stored setting at each call, whereas shared_.exerciseMode is a copy first taken in the
// constructor. The two can differ once the setting has been changed and the copy has not.
std::int64_t ExerciseViewController::readMode() const
{
    return setting().readMode;
}

std::int64_t ExerciseViewController::sentenceCount() const
{
    const auto sentences = lesson_ ? lesson_->sentences() : nullptr;
    return sentences ? static_cast<std::int64_t>(sentences->size()) : 0;
}

// Gives null for an index outside the list as well as for a missing lesson or list. With five
// sentences, index 4 gives the last one, while 5 and -1 give null, so callers must test the
// result.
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
    if (shared_.currentSentenceIndex < 0) shared_.currentSentenceIndex = 0;
    return getSentencesWithIndex(shared_.currentSentenceIndex);
}

// A negative index counts as the first sentence here, unlike in sentenceAt(), which answers it
// with null. The result is false when there is no such sentence or when getSentenceFiles() fails
// for it.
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
    auto segmentHolder = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, shared_.tablet ? 56.0 : 44.0});
    segmentHolder->setTag(kSegmentHolderTag);
    lessonNameLabel_ = std::make_shared<ui::Label>(
        ui::Rect{50, segmentHolder->frame().size.height, screen.width - 100, shared_.tablet ? 40.0 : 24.0});
    if (shared_.tablet) lessonNameLabel_->setFont(ui::Font::system(24));
    shared_.scoreLabel = std::make_shared<ui::Label>(ui::Rect{screen.width - 90, 70, 80, 30});
    shared_.scoreFaceImageView = std::make_shared<ui::ImageView>(ui::Rect{screen.width - 130, 70, 30, 30});
    // The list ends ten points above the bar of controls on both layouts. On a phone its bottom is
    // at 110 + height - 180 = height - 70 and the bar begins at height - 60; on a tablet the two
    // are at height - 86 and height - 76. Change these numbers together with barY.
    shared_.tableView =
        std::make_shared<ui::TableView>(ui::Rect{0, 110, screen.width, screen.height - (shared_.tablet ? 196.0 : 180.0)});
    playStatusImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 70, 30, 30});
    progressFrameView_ = std::make_shared<ui::View>(ui::Rect{45, 80, screen.width - 185, 10});
    progressFrameView_->setClipsToBounds(true);
    // The fill is exactly as wide as its clipping frame, so moving it left by its own width hides
    // it completely; resetProgressForRecorder() relies on this.
    progressImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, screen.width - 185, 10});
    progressFrameView_->addSubview(progressImageView_);
    // The bar: start/pause, replay, the mode, play-all, play-all-recordings and the settings; a tablet's
    // buttons are larger and the settings stand clear of the edge.
    const double side = shared_.tablet ? 60 : 44, barY = screen.height - (shared_.tablet ? 76 : 60);
    // Positions are counted in eighths of the width so that the row fits narrow screens. On a
    // phone 320 points wide, unit is 40: start spans 4 to 48, replay 50 to 94, the mode 100 to
    // 176, play-all 184 to 228, play-all-recordings 232 to 276 and the settings 276 to 316.
    const double unit = screen.width / 8, modeHeight = shared_.tablet ? 48 : 36;
    playPauseButton_ = std::make_shared<ui::Button>(ui::Rect{shared_.tablet ? 12.0 : 4.0, barY, side, side});
    replayButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 1.25, barY, side, side});
    handFreeSwitchButton_ = std::make_shared<ui::Button>(
        ui::Rect{unit * 2.5, barY + (side - modeHeight) / 2, unit * 2 - 4, modeHeight});
    handFreeSwitchButton_->titleLabel().setFont(ui::Font::boldSystem(shared_.tablet ? 24 : 14));  // "智能模式" whole
    playAllButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 4.6, barY, side, side});
    playAllRecordButton_ = std::make_shared<ui::Button>(ui::Rect{unit * 5.8, barY, side, side});
    settingBtn_ = std::make_shared<ui::Button>(
        ui::Rect{screen.width - side - (shared_.tablet ? 12 : 0), barY, side - 4, side});
    // The list type is spelled out because the views have different pointer types, from which no
    // common element type could be deduced.
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             segmentHolder, lessonNameLabel_, shared_.scoreLabel, shared_.scoreFaceImageView, shared_.tableView, playStatusImageView_,
             progressFrameView_, playPauseButton_, replayButton_, handFreeSwitchButton_, playAllButton_,
             playAllRecordButton_, settingBtn_})
        root->addSubview(view);
    // Below a navigation bar the view is shorter: the bar of controls keeps to the bottom, the list gives way.
    shared_.tableView->setAutoresizingMask(ui::FlexibleHeight);
    for (const auto& button : {playPauseButton_, replayButton_, handFreeSwitchButton_, playAllButton_,
                               playAllRecordButton_, settingBtn_})
        button->setAutoresizingMask(ui::FlexibleTopMargin);
    setView(root);
}

void ExerciseViewController::viewDidLoad()
{
    // The handlers below hold the screen weakly. The screen owns the buttons and gesture views
    // that store them, so a strong pointer would form a cycle and the destructor would not run.
    std::weak_ptr<ExerciseViewController> weak = self();
    observeResignActive();
    // The rings exist from here on. controls() dereferences controls_ without a test, so nothing
    // may call it earlier; code that can run without a loaded view tests controls_ first.
    controls_ = std::make_unique<practice::ExerciseControls>(
        shared_.tablet, practice::ExerciseControls::Actions{
                            ui::weakAction(self(), &ExerciseViewController::playProgressAction),
                            ui::weakAction(self(), &ExerciseViewController::recordProgressAction),
                            ui::weakAction(self(), &ExerciseViewController::feedbackProgressAction)});
    shared_.isRunning = false;
    shared_.isRecording = false;
    shared_.isFirstSentence = true;
    shared_.step = 0;
    shared_.notFluentNoisy = 0;
    shared_.refuseCount = 0;
    lessonNameLabel_->setText(lesson_ ? lesson_->lessonName : std::string());
    shared_.scoreLabel->setText("");
    addSegmentControl();
    shared_.tableView->setDataSource(list_);
    shared_.tableView->setDelegate(list_);
    shared_.tableView->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    // Room under the last row: its controls, scrolled as far as they go, stand clear of the bar of controls.
    shared_.tableView->setContentInset({0, 0, shared_.tablet ? 30.0 : 20.0, 0});
    shared_.tableView->setBackgroundColor(ui::Color::rgb(232, 232, 232));
    shared_.tableView->separatorColor = ui::Color::rgb(51, 51, 51);
    handFreeSwitchButton_->setBackgroundImage(ui::Image::named(shared_.tablet ? "ModeSelect@2x.png" : "ModeSelect.png"));
    settingBtn_->setImage(ui::Image::named(shared_.tablet ? "ExerciseSetting_iPad.png" : "ExerciseSetting.png"));
    replayButton_->setImage(ui::Image::named(shared_.tablet ? "ExerciseReplay_iPad.png" : "ExerciseReplay.png"));
    shared_.tableView->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        ui::SwipeGestureRecognizer::Direction::Right, [weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->backAction();
        }));
    shared_.tableView->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        ui::SwipeGestureRecognizer::Direction::Left, [weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->swipeAction(LessonNavigation::kSwipeLeft);
        }));
    settingBtn_->setName("设置");
    settingBtn_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->settingAction(); }, ui::TouchUpInside);
    handFreeSwitchButton_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->handFreeSwitchAction(); },
                                     ui::TouchUpInside);
    const ui::Size panel = controls_->panel().frame().size;
    // The panel of rings keeps its own size and is only moved, to four points below the top edge
    // of the list. Being added after the list, it lies over it.
    controls_->panel().setFrame({10, shared_.tableView->frame().origin.y + 4, panel.width, panel.height});
    view().addSubview(controls_->panelPtr());
    resetProgressForRecorder(false);
    replayButton_->setEnabled(false);
    replayButton_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->replayAction(); }, ui::TouchUpInside);
    playPauseButton_->addTarget([weak](ui::Control&) { if (auto s = weak.lock()) s->startPauseAction(); },
                                ui::TouchUpInside);
    playPauseButton_->setBackgroundImage(ui::Image::named(shared_.tablet ? "PlayButton@2x.png" : "PlayButton.png"));
    playPauseButton_->setName("开始");
    controls_->playRing().setName("播放");
    // Both runs are wired alike; comparing the address with shared_.playAll picks the action, so
    // each button toggles its own run. picture(false) supplies the button's initial image.
    for (practice::PlayAllRun* run : {&shared_.playAll, &shared_.playAllRecord}) {
        playAllRuns_->buttonOf(*run).setBackgroundImage(ui::Image::named(run->picture(false)));
        const auto toggle = run == &shared_.playAll ? &ExerciseViewController::playAllAction
                                             : &ExerciseViewController::playAllRecordAction;
        playAllRuns_->buttonOf(*run).addTarget(ui::weakAction(self(), toggle),
                                 ui::TouchUpInside);
    }
    refreshRecordFileDir();
    setReadModeIndes(shared_.exerciseMode);
    setDotColor();
    steps_->initProgress(true);
}

void ExerciseViewController::viewWillAppear(bool)
{
    // On the first appearance viewDidLoad has already registered the observer and this call does
    // nothing. On a later one it restores the registration that viewWillDisappear removed.
    observeResignActive();
    RequestManager::sharedRequestManager()->addDelegate(self());
    services::Analytics::current().beginLogPage(kPageName);
    shared_.enterFlag = true;
}

void ExerciseViewController::viewDidAppear(bool)
{
    if (!session().isInputAvailable()) ScreenHelpers::showAlert("温馨提示", "没有麦克风，请插入麦克风！", "好的");
    std::weak_ptr<ExerciseViewController> weak = self();
    session().requestRecordPermission([weak](bool granted) {
        // The answer to the permission request is passed on to the main run loop, because the
        // alert is user interface and the callback's thread is not fixed here. The screen is
        // locked only when the posted step runs, so an answer that arrives after the screen is
        // gone is dropped.
        fnd::RunLoop::main()->post([weak, granted] {
            auto screen = weak.lock();
            if (granted || !screen) return;
            ScreenHelpers::showAlert("提示",
                                     "检测到您未开启麦克风，请在设置-隐私-麦克风中开启Parlora的麦克风使用权限。\n"
                                     "权限未开启，暂不能使用跟读功能，请点击确定，返回首页。",
                                     "确定", {}, kRecordPermissionAlertTag, screen);
        });
    });
    // The password alert ends the checks, so the missing-lesson alert is not put on top of it.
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
    // A held token means the observer is already registered. Without this test a second
    // registration would handle each notification twice, and the second toggle would undo the
    // pause made by the first.
    if (resignActiveObserver_) return;
    std::weak_ptr<ExerciseViewController> weak = self();
    resignActiveObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::notifications::kApplicationWillResignActive, nullptr, [weak](const fnd::Notification&) {
            if (auto screen = weak.lock()) screen->applicationWillResignActive();
        });
}

void ExerciseViewController::stopObservingResignActive()
{
    // The exchange empties the token while removing the observer. observeResignActive() takes an
    // empty token as leave to register again at the next appearance.
    fnd::NotificationCenter::defaultCenter().removeObserver(std::exchange(resignActiveObserver_, {}));
}

void ExerciseViewController::applicationWillResignActive()
{
    // Read isPause as "the next toggle pauses": it is true while a run is playing and false once
    // it is paused. The actions below are toggles, so without this test a paused run would start
    // to sound just as the application leaves the foreground.
    if (!shared_.isPause) return;
    if (shared_.playAll.isActive())
        playAllAction();
    else if (shared_.playAllRecord.isActive())
        playAllRecordAction();
}

void ExerciseViewController::addSegmentControl()
{
    // The holder is found by the tag that loadView gave it. If it is absent, segmentControl_ stays
    // null, and segmentControl() must not be called.
    ui::View* holder = view().viewWithTag(kSegmentHolderTag);
    if (!holder) return;
    std::weak_ptr<ExerciseViewController> weak = self();
    segmentControl_ = listening::ActivitySegment::add(*holder, shared_.tablet, listening::ActivitySegment::kFollowRead, [weak] {
        if (auto s = weak.lock()) s->segmentChanged();
    });
}

void ExerciseViewController::segmentChanged()
{
    // Segment 0 is the listening activity and segment 1 is this screen. Setting the selection back
    // to 1 below therefore cannot open a second listening screen, even if that change is reported
    // here too.
    if (segmentControl_->selectedSegmentIndex() != 0) return;
    // Back here, the segment shows the follow-reading again and "听写" can be chosen once more.
    segmentControl_->setSelectedSegmentIndex(1);
    if (auto* container = navigationController())
        container->pushViewController(std::make_shared<ListenViewController>(book_, lesson_), false);
}

void ExerciseViewController::backAction()
{
    navigation().back(*this);
}

// The first function recognises follow-read screens among the open ones, and the second builds the
// screen for a neighbour lesson. That screen is given no engines, so its constructor creates the
// real ones, even when this screen was built with others.
LessonNavigation ExerciseViewController::navigation()
{
    return LessonNavigation(LessonNavigation::Screens::application(
        [](const ui::ViewController& screen) { return dynamic_cast<const ExerciseViewController*>(&screen) != nullptr; },
        [](std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson) {
            return std::make_shared<ExerciseViewController>(std::move(book), std::move(lesson));
        }));
}

std::filesystem::path ExerciseViewController::recordingsFolder() const
{
    return practice::AttemptScorer::recordingsFolder(book_ ? book_->bookIndexID : 0, lesson_ ? lesson_->lessonId : 0);
}

// Queued behind any zip being packed, so a stored round's zip always has its recordings.
void ExerciseViewController::clearRecordings()
{
    // The paths are gathered from the dictionary before it is emptied below; with the order
    // reversed, the dictionary would no longer name any file to delete.
    LessonNavigation::deleteRecordings(
        LessonNavigation::roundRecordings(shared_.recodPathDictionary, sentenceCount(), recordingsFolder()),
        LessonNavigation::recordingsQueue());
    shared_.recodPathDictionary.clear();
}

void ExerciseViewController::swipeAction(int direction)
{
    navigation().swipe(*this, direction, book_, lesson_, shared_.tableView.get());
}

void ExerciseViewController::settingAction()
{
    popups_->openSettings();
}

void ExerciseViewController::handFreeSwitchAction()
{
    popups_->openModePicker();
}

void ExerciseViewController::popScreen()
{
    // Pops only while this screen is on top. With another screen pushed over it,
    // popViewController() would remove that one instead.
    auto* container = navigationController();
    if (container && container->topViewController() == this) container->popViewController(true);
}

// Runs the display step alone, so the rings and the score are brought up to date without starting
// the step's sound again.
void ExerciseViewController::showCurrentStep() { steps_->runDisplayStep(); }

void ExerciseViewController::viewWillDisappear(bool)
{
    // Cleared before anything is stopped, so that a step queued with later() and falling due from
    // now on is dropped instead of starting a sound.
    shared_.enterFlag = false;
    RequestManager::sharedRequestManager()->removeDelegate(self());
    stopObservingResignActive();
    roundEnd_->dismissReport();
    shared_.isGoToFirst = false;
    shared_.isRunning = false;
    shared_.currentAudioTime = 0;
    // Returns the flag to its resting value, in which the next toggle of an active run is a pause.
    shared_.isPause = true;
    shared_.attemptPending = false;  // a cue cut by leaving scores nothing
    shared_.awaitingReport.reset();  // the stored round is uploaded without its report
    stopRecorder();
    stopPlayer();
    if (controls_) controls_->stopRings();
    clearRecordings();
    services::Analytics::current().endLogPage(kPageName);
}

void ExerciseViewController::refreshRecordFileDir()
{
    // An unavailable path becomes an empty string, which the destructor tests before it removes
    // the file.
    shared_.recordedFile = EVGetPathWithType(EVPathTypeRecordWav).value_or(std::string());
}

// ---- sounds ----

void ExerciseViewController::later(double seconds, std::function<void()> step)
{
    // Runs the step on the main loop after the delay, provided the screen still exists and is on
    // display. Both are checked when the delay ends, not when the step is queued. The locked
    // pointer keeps the screen alive until the step returns, so a step may close the screen it
    // works on.
    std::weak_ptr<ExerciseViewController> weak = self();
    const auto delay = std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(seconds));
    fnd::RunLoop::main()->postAfter(delay, [weak, step = std::move(step)] {
        if (auto screen = weak.lock(); screen && screen->shared_.enterFlag) step();
    });
}

bool ExerciseViewController::playSound(const std::string& path, int kind)
{
    return sounds_->play(path, kind);
}

void ExerciseViewController::stopPlayer()
{
    sounds_->stopPlayer();
}

void ExerciseViewController::stopRecorder()
{
    // Reset even when there is no recorder, since the record ring's state can outlive the
    // recorder.
    shared_.recordState = 0;
    if (!shared_.recorder) return;
    shared_.recorder->stop();
    shared_.recorder.reset();
    shared_.isRecording = false;
}

void ExerciseViewController::playFaceAnimationIsGood(bool good, bool sound)
{
    sounds_->playFaceAnimationIsGood(good, sound);
}

void ExerciseViewController::enableAudioButton(bool enabled)
{
    controls_->setEnabled(enabled);
}

// Shown without a tag or a delegate, so its button does not lead to alertClickedButton().
void ExerciseViewController::playSoundErrorAlert()
{
    ScreenHelpers::showAlert("错误", "播放声音失败!", "确定");
}

void ExerciseViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    popups_->answerAlert(alert, index);
}

void ExerciseViewController::saveDate()
{
    practice::ManualModeHint::saveDate(*fnd::UserDefaults::standard());
}

std::string ExerciseViewController::getCurrentTime()
{
    return practice::ManualModeHint::currentTime();
}

// The success flag is ignored: a sound that ends unsuccessfully moves the practice on in the same
// way as one that played to its end. Decoding errors arrive separately, in the method below.
void ExerciseViewController::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool)
{
    sounds_->finished(player);
}

void ExerciseViewController::audioPlayerDecodeErrorDidOccur(media::AudioPlayer& player, const std::string& error)
{
    sounds_->decodeError(player, error);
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

// Ends the running state and the recorder but leaves the player alone, so a sound may play on.
// Callers that want silence, such as startPauseAction() and resetPractice(), call stopPlayer() as
// well.
void ExerciseViewController::stop()
{
    shared_.isRunning = false;
    stopRecorder();
    resetProgressForRecorder(false);
    replayButton_->setEnabled(false);
    playPauseButton_->setBackgroundImage(ui::Image::named(shared_.tablet ? "PlayButton@2x.png" : "PlayButton.png"));
}

void ExerciseViewController::resetProgressForRecorder(bool recorder)
{
    const std::string suffix = shared_.tablet ? "@2x.png" : ".png";
    const ui::Rect fill = progressImageView_->frame();
    // Puts the fill directly to the left of its clipping frame. With a width of 135 it spans -135
    // to 0, so nothing of it shows. The position is set from the width, not from the old x, so
    // repeated resets give the same place.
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
    if (!shared_.isRunning) {
        // The machine is put back to rest first, because the meaning of a tap depends on the
        // current step; from a leftover step, the same tap could select another transition.
        steps_->initProgress(true);
        tapStartingRing();
        return;
    }
    stop();
    stopPlayer();
    steps_->initProgress(true);
}

// Recitation and read-through begin with the pupil's recording, so their first tap goes to the
// record ring; the other modes begin at the play ring.
void ExerciseViewController::tapStartingRing()
{
    if (shared_.exerciseMode == mode::kRecitation || shared_.exerciseMode == mode::kReadThrough)
        recordProgressAction();
    else
        playProgressAction();
}

// The kind is kFeedback, so the end of the replay is handled like the end of the feedback sound
// itself. A path that cannot be resolved is passed on as an empty string.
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

// The ring's id is not used: the mode and the current step determine which transition its end
// causes. In the single-sentence mode, step 2 covers two sounds. The end of the ring under tag 2
// (kTeacherAudio) returns early, and the end under tag 3 (kReference) goes on to apply the
// transition.
void ExerciseViewController::circularProgressFinishedWithID(const std::string&)
{
    // The teacher audio's ring in the single-sentence mode does not move on: the reference
    // recording follows it, and its own ring leads to the record cue.
    if (readMode() == mode::kSingleSentence && shared_.step == 2 && shared_.audioPlayer && shared_.audioPlayer->tag() == kTeacherAudio)
        return;
    steps_->apply(ModeTransitions::of(readMode(), shared_.step, Event::RingEnd));
}

// A degree outside 0 to 2 leaves the colour clear, so no dot is seen. The dot is created at the
// first call and only recoloured later, which keeps repeated calls from stacking dots on the
// settings button. Despite its name, dotLayer_ is a view.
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
        dotLayer_ = std::make_shared<ui::View>(shared_.tablet ? ui::Rect{40, 8, 10, 10} : ui::Rect{28, 8, 8, 8});
        dotLayer_->layer().cornerRadius = 5;
        dotLayer_->setClipsToBounds(true);
        settingBtn_->addSubview(dotLayer_);
    }
    dotLayer_->setBackgroundColor(color);
}

void ExerciseViewController::pauseAllWhenSetting()
{
    for (practice::PlayAllRun* run : {&shared_.playAll, &shared_.playAllRecord}) {
        // The first active run is paused and the method returns; the sentence practice is reset
        // only when neither run is active.
        if (!run->isActive()) continue;
        shared_.isGoToFirst = true;
        // The played row is read while the run still has its index; the indices are set to 0
        // further down.
        playAllRuns_->tintRow(run->playedRow(), practice::ExercisePlayAll::kPlayedRow);
        // Set just before the toggle so that it pauses. A run that was already paused would
        // otherwise be resumed under the popup.
        shared_.isPause = true;
        playAllRuns_->toggleRun(*run);
        shared_.playAll.setIndex(0);
        shared_.playAllRecord.setIndex(0);
        return;
    }
    resetPractice();
}

// Stops the sentence practice: player and recorder, the rings and their states.
void ExerciseViewController::resetPractice()
{
    // Stopping comes before the machine's return to rest, so that no sound or sweeping ring is
    // left to move the fresh state on. stopRings() is skipped while the view has not been loaded.
    stop();
    stopPlayer();
    if (controls_) controls_->stopRings();
    shared_.playState = shared_.recordState = shared_.feedbackState = 0;
    steps_->initProgress(true);
}

void ExerciseViewController::setReadModeIndes(std::int64_t mode)
{
    // An unknown mode has an empty title, and the button then keeps the one it shows.
    if (const std::string title = mode::title(mode); !title.empty()) handFreeSwitchButton_->setTitle(title);
}

// ---- mode and settings popups ----

void ExerciseViewController::didSelectedMode(int chosen)
{
    popups_->modeChosen(chosen);
}

// This is the mode picker's closing, not a stage of the screen's own life cycle; leaving the
// screen is handled in viewWillDisappear().
void ExerciseViewController::viewWillDismiss()
{
    popups_->pickerClosed();
}

void ExerciseViewController::didFinishSetting()
{
    popups_->settingsDone();
}

// ---- play-all and play-all-recordings ----

void ExerciseViewController::playAllAction()
{
    // A tap goes through the asking variant, because starting a run may clear the round's scored
    // sentences and the pupil can be asked first. playAllGoOn() continues a run already under way
    // and does not ask.
    playAllRuns_->askOrToggleRun(shared_.playAll);
}

void ExerciseViewController::playAllRecordAction()
{
    playAllRuns_->askOrToggleRun(shared_.playAllRecord);
}

void ExerciseViewController::playAllGoOn()
{
    playAllRuns_->runGoOn(shared_.playAll);
}

void ExerciseViewController::playAllRecordGoOn()
{
    playAllRuns_->runGoOn(shared_.playAllRecord);
}

// Concerns the recordings run alone; the plain play-all run keeps its state.
void ExerciseViewController::resetWhenFinishPlayRecord()
{
    playAllRuns_->finishRun(shared_.playAllRecord);
}

