/*
 * Plays a test paper whose audio drives everything else. viewWillAppear has the paper unpacked and
 * parsed on a queue, paperRead then opens the audio, the recorder and the result flow, and a
 * repeating timer feeds the audio's position to timeline_. Due actions return through act, many as
 * notifications this screen posts to itself, so the observers must be in place before the first
 * tick. Typed answers gather in answers_ until a group change or the audio's end writes them out.
 * After the audio, windows still open run on, then pending conversions are waited for and flow_
 * finishes the test.
 */
#include "exams/YCListeningTestViewController.h"

#include "core/AppClock.h"
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "core/ScreenMakers.h"
#include "platform/foundation/StorageFolders.h"
#include "exams/YCDataInfo.h"
#include "exams/YCPaperListViewController.h"
#include "exams/answers/AnswerLines.h"
#include "exams/answers/YCWriteToTxt.h"
#include "exams/paper/PaperPackage.h"
#include "exams/paper/PaperValues.h"
#include "exams/paper/YCResourceXMLParser.h"
#include "exams/player/AnswerRecorder.h"
#include "exams/player/RecordingsTable.h"
#include "exams/player/TestQuestionTable.h"
#include "exams/player/TestResultFlow.h"
#include "exams/player/UnansweredItems.h"
#include "exams/player/YCListeningProgressView.h"
#include "exams/player/YCSpokenProgressView.h"
#include "exams/views/YCTimeInterval.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlacementSwitch.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakAction.h"

#include <chrono>
#include <cmath>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "YCListeningTest";
constexpr double kTitleHeight = 64;
constexpr double kRowHeight = 44;
// Rows from this one on share kFurthestOffset, which is what row 5 gets by the formula: 5 * 44 +
// 44 = 264.
constexpr int kLastScrolledRow = 6;
constexpr double kFurthestOffset = 264;
constexpr std::int64_t kDefaultConversionWaitSeconds = 30;

std::chrono::steady_clock::duration seconds(double value)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(value));
}

fs::path documents() { return fnd::StorageFolders::documents(); }

} // namespace

YCListeningTestViewController::YCListeningTestViewController(std::string otherHomeworkId)
    : ui::ViewController("YCListeningTestViewController"), otherHomeworkId_(std::move(otherHomeworkId))
{
}

YCListeningTestViewController::~YCListeningTestViewController()
{
    stopObserving();
    // These observers live as long as the screen, unlike the ones stopObserving removes each time
    // the screen disappears.
    for (auto token : keyboardObservers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
    if (timer_) timer_->invalidate();
}

std::shared_ptr<YCListeningTestViewController> YCListeningTestViewController::self()
{
    return std::static_pointer_cast<YCListeningTestViewController>(shared_from_this());
}

const std::vector<YCGroupTimeModel>& YCListeningTestViewController::groupEventsArray() const
{
    return table_->records();
}

int YCListeningTestViewController::currentRow() const { return table_->currentRow(); }

void YCListeningTestViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    titleView_ = YCTitleView::loaded({0, 0, screen.width, kTitleHeight});
    const double listeningTop = screen.height - YCListeningProgressView::height();
    const double spokenTop = screen.height - YCSpokenProgressView::height();
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, kTitleHeight, screen.width, listeningTop - kTitleHeight});
    listeningStrip_ = YCListeningProgressView::loaded({0, listeningTop, screen.width, YCListeningProgressView::height()});
    spokenStrip_ = YCSpokenProgressView::loaded({0, spokenTop, screen.width, YCSpokenProgressView::height()});
    root->addSubview(titleView_);
    root->addSubview(tableView_);
    root->addSubview(listeningStrip_);
    root->addSubview(spokenStrip_);
    // Both strips sit at the bottom of the screen and take turns there, so the table has two
    // frames, each ending where its strip begins. changeProgressUI picks between them.
    tablePlacement_ = std::make_unique<ui::PlacementSwitch>(
        tableView_, ui::Rect{0, kTitleHeight, screen.width, listeningTop - kTitleHeight},
        ui::Rect{0, kTitleHeight, screen.width, spokenTop - kTitleHeight});
    setView(root);
}

void YCListeningTestViewController::viewDidLoad()
{
    navigationItem().setHidesBackButton(true);
    titleView_->delegate = self();
    // The table and the closures below are held by this screen or by the notification centre; a
    // strong pointer in them would keep the screen alive for good.
    std::weak_ptr<YCListeningTestViewController> weak = self();
    table_ = std::make_shared<TestQuestionTable>(
        weak,
        [weak](const std::string& groupId, const std::string& itemId, const std::string& answer) {
            if (auto screen = weak.lock()) screen->getAnswerWithAnswer(groupId, answer, itemId);
        },
        [weak] {
            if (auto screen = weak.lock()) ui::Keyboard::endEditing(screen->view(), true);
        });
    tableView_->setDataSource(table_);
    tableView_->setDelegate(table_);
    tableView_->separatorColor = ui::Color::clear();
    const YCWriteToTxt files(documents());
    for (const char* name : {YCWriteToTxt::kAnswerName, YCWriteToTxt::kResultName}) {
        files.deleteTxtWithPath(name);
        files.createTxtWithPath(name);
    }
    auto& center = fnd::NotificationCenter::defaultCenter();
    keyboardObservers_.push_back(center.addObserver(ui::notifications::kKeyboardWillShow, nullptr, [weak](const auto& note) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(note);
    }));
    keyboardObservers_.push_back(center.addObserver(ui::notifications::kKeyboardWillHide, nullptr, [weak](const auto& note) {
        if (auto screen = weak.lock()) screen->keyboardWillHide(note);
    }));
}

void YCListeningTestViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // A test is set up only once: when the screen appears again after being covered, the bar is
    // hidden and nothing is restarted.
    if (started_) return;
    started_ = true;
    emptyEvent_ = false;
    audioEnded_ = false;
    windowsClosed_ = false;
    const YCDataInfo& context = YCDataInfo::sharedDataInfo();
    examId_ = context.currentExamId;
    homeWorkId_ = context.currentHomeWorkId;
    spokenStrip_->setHidden(true);
    // The result comes back through the main run loop, so paperRead runs after this method has
    // returned, when the observers and isFirst_ below are already set.
    parserExam();
    startTime_ = AppClock::now();
    observe("eventType3_end", &YCListeningTestViewController::eventType3_end);
    observe("eventType1_start", &YCListeningTestViewController::otherHomeworkNoticompletedstart);
    observe("eventType1_recording", &YCListeningTestViewController::eventType1_recording);
    observe("eventType1_end", &YCListeningTestViewController::otherHomeworkNoticompletedend);
    observe("eventType2", &YCListeningTestViewController::otherHomeworkNoti);
    observe(kEventType2Completed, &YCListeningTestViewController::otherHomeworkNoticompleted);
    isFirst_ = 0;
}

void YCListeningTestViewController::viewWillDisappear(bool)
{
    // Audio, recording, ticks and self-posted notifications stop together, so that the time line
    // does not move on behind another screen.
    if (player_) player_->stop();
    if (recorder_) recorder_->cancel();
    if (timer_) timer_->invalidate();
    stopObserving();
}

void YCListeningTestViewController::observe(const char* name,
                                            void (YCListeningTestViewController::*handler)(const fnd::Notification&))
{
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Passing this as the sender pairs with post, which sends as this: the notifications of
    // another test screen do not reach this one.
    observers_.push_back(center.addObserver(name, this, ui::weakAction(self(), handler)));
}

void YCListeningTestViewController::stopObserving()
{
    for (auto token : observers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
    observers_.clear();
}

void YCListeningTestViewController::post(const char* name, const nlohmann::json& userInfo)
{
    fnd::NotificationCenter::defaultCenter().post(name, this, userInfo);
}

void YCListeningTestViewController::parserExam()
{
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("获得试卷");
    std::weak_ptr<YCListeningTestViewController> weak = self();
    auto loop = fnd::RunLoop::main();
    // The job gets copies of the folder and the exam id and only a weak pointer, so it reads no
    // member off the main thread and does not keep a closed screen alive.
    paperQueue_.addOperation([weak, loop, folder = documents(), examId = examId_] {
        // A refusal is only logged: parsing is tried all the same, and paperRead decides by what
        // came out of it.
        if (const auto refusal = PaperPackage::unpack(folder, examId)) fnd::Log::error(kLogTag, "unSuccess");
        const fs::path paper = PaperPackage::folderPath(folder, examId);
        Paper read{YCResourceXMLParser::parserExamXmlWitPath(paper / "exam.xml"),
                   YCResourceXMLParser::parserEventXmlWithPath(paper / "event.xml")};
        loop->post([weak, read] {
            if (auto screen = weak.lock()) screen->paperRead(read);
        });
    });
}

void YCListeningTestViewController::paperRead(const Paper& paper)
{
    if (hud_) hud_->hide(true);
    hud_.reset();
    exam_ = paper.exam;
    // Without an event file the time line is empty, and changeGoupListAtIndex then shows all
    // groups at once.
    timeline_ = TestTimeline(paper.events ? paper.events->media : std::vector<std::shared_ptr<YCEventTimeModel>>{});
    currentGroupIndex_ = 0;
    // openAudio comes last in the condition, since it makes the player and switches the audio
    // session, which is of use only for a paper with at least one group. Past this check, the
    // first group can be taken without another look at the size.
    if (!exam_ || exam_->groupList.empty() || !openAudio()) {
        refuse();
        return;
    }
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    recordings_ = std::make_shared<RecordingsTable>();
    std::weak_ptr<YCListeningTestViewController> weak = self();
    recorder_ = std::make_unique<AnswerRecorder>(documents(),
                                                 exams::AnswerOwner{info.domainId, info.userId, homeWorkId_, examId_},
                                                 recordings_, [weak] {
                                                     if (auto screen = weak.lock()) screen->conversionEnded();
                                                 });
    const YCDataInfo& context = YCDataInfo::sharedDataInfo();
    flow_ = std::make_shared<TestResultFlow>(
        TestResultFlow::Test{documents(), exam_->examId, exam_->examType, context.currentBookName,
                             context.currentPaperName, info.domainId, info.userId, otherHomeworkId_,
                             fnd::StorageFolders::caches(), startTime_},
        [weak] {
            if (auto screen = weak.lock()) screen->leave();
        });
    flow_->setPlayOn([weak] {
        if (auto screen = weak.lock(); screen && screen->player_ && !screen->audioEnded_) screen->player_->play();
    });
    player_->play();
    // Shows the first group. The -1 becomes 0, and isFirst_ takes in the notification this posts,
    // so currentGroupIndex_ stays 0.
    changeGoupListAtIndex(-1);
    titleView_->setTitleLabelWhithText(exam_->examName);
    timer_ = fnd::Timer::schedule(seconds(kTickSeconds), true, [weak] {
        if (auto screen = weak.lock()) screen->timerMethod();
    });
}

bool YCListeningTestViewController::openAudio()
{
    auto devices = media::MediaDevices::current();
    std::string error;
    player_ = devices->makeAudioPlayer((PaperPackage::folderPath(documents(), examId_) / "0.mp3").string(), &error);
    if (!player_) {
        fnd::Log::error(kLogTag, "初始化播放器过程发生错误,错误信息:" + error);
        return false;
    }
    player_->setDelegate(std::weak_ptr<media::AudioPlayerDelegate>(self()));
    player_->setNumberOfLoops(0);
    // A file that opens but has no length is refused as well, since timerMethod finds the end of
    // the audio by dividing by the duration.
    if (!player_->prepareToPlay() || player_->duration() <= 0) {
        player_.reset();
        return false;
    }
    devices->audioSession().setCategory(media::AudioSession::Category::Playback);
    devices->audioSession().overrideOutputToSpeaker(true);
    devices->audioSession().setActive(true);
    return true;
}

void YCListeningTestViewController::refuse()
{
    player_.reset();
    ui::AlertView::make("提示", "试卷无法打开，请重新下载试卷。", "确定")->show();
    leave();
}

void YCListeningTestViewController::changeGoupListAtIndex(std::int64_t index)
{
    if (index < 0) index = 0;
    // With no events nothing would move the test from group to group, so the whole paper goes into
    // one table. emptyEvent_ also turns off the scrolling to an edited row.
    if (timeline_.empty()) {
        emptyEvent_ = true;
        group_ = exam_->groupList.front();
        table_->showAllGroups(exam_);
    } else {
        // The index is not checked here: callers pass -1, or a value just compared with the size
        // of groupList.
        group_ = exam_->groupList[static_cast<std::size_t>(index)];
        table_->showGroup(group_, YCGroupTimeModel::recordsOfGroup(*group_, timeline_.events()));
    }
    eventIndex_ = 0;
    tableView_->reloadData();
    changeProgressUI();
    tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Bottom, false);
    post(kEventType2Completed);
}

void YCListeningTestViewController::changeProgressUI()
{
    // Types "1" and "4" use the listening strip, any other value the spoken strip with its
    // recording display.
    const bool listening = group_->groupType == "1" || group_->groupType == "4";
    listeningStrip_->setHidden(!listening);
    spokenStrip_->setHidden(listening);
    if (listening) tablePlacement_->setPriorities(750, 250);
    else tablePlacement_->setPriorities(250, 750);
    tableView_->setNeedsLayout();
}

void YCListeningTestViewController::timerMethod()
{
    if (!player_ || windowsClosed_) return;
    const double duration = player_->duration();
    // Past the audio's end the time line goes on by the run loop's clock, for the windows still open.
    const double at = audioEnded_ ? audioEnd_.audioTime + secondsSince(audioEnd_.at) : player_->currentTime();
    // This must come before tickTimeline: it resets the preparation label to "-", and a recording
    // action of the same tick then writes its seconds, such as "5S", over it. Once the audio has
    // ended the strips stay at the full duration while the time line runs on.
    updateStrips(audioEnded_ ? duration : at, duration);
    tickTimeline(at);
    if (audioEnded_) {
        // The end of the last window, not of the audio, closes the test. The return below keeps
        // endOfAudio from running a second time.
        if (!timeline_.hasOpenWindows()) closeWindows();
        return;
    }
    // True from one second before the end: with a duration of 600, at 599 the quotient is 600 /
    // 600 = 1.
    if (static_cast<float>(at + 1) / static_cast<float>(duration) >= 1.0f) endOfAudio(at);
}

void YCListeningTestViewController::tickTimeline(double at)
{
    std::weak_ptr<YCListeningTestViewController> weak = self();
    timeline_.tick(at, [weak](const TestTimeline::Action& action) {
        if (auto screen = weak.lock()) screen->act(action);
    });
}

double YCListeningTestViewController::secondsSince(fnd::TimePoint moment)
{
    return fnd::toSeconds(fnd::RunLoop::main()->clock()->monotonicNow() - moment);
}

void YCListeningTestViewController::updateStrips(double currentTime, double duration)
{
    const double progress = duration > 0 ? currentTime / duration : 0;
    listeningStrip_->timeLabel().setText(YCTimeInterval::minuteSecondWhitTimeInterval(duration));
    listeningStrip_->setProgressViewProgress(progress, true, YCTimeInterval::minuteSecondWhitTimeInterval(currentTime));
    spokenStrip_->setTestProgressViewProgress(progress, true,
                                              YCTimeInterval::minuteSecondWhitTimeInterval(currentTime) + "/" +
                                                  YCTimeInterval::minuteSecondWhitTimeInterval(duration));
    spokenStrip_->setPerpareLabelText("-");
    spokenStrip_->setPerpareProgressViewProgressHidden(false);
}

void YCListeningTestViewController::act(const TestTimeline::Action& action)
{
    if (action.step == TestTimeline::Step::NextRow) {
        nextRow();
        return;
    }
    if (action.step == TestTimeline::Step::Unrecorded) {
        unrecorded(*action.event);
        return;
    }
    // The item is settled when the preparation starts and looked up when it ends, so a group
    // change in between cannot move the window to another item.
    if (action.step == TestTimeline::Step::PreparationStart) windowItems_[action.event.get()] = windowItem(*action.event);
    // Handlers learn the window from window_ rather than from userInfo. It is set only around
    // post, so they have to use it during that call; work put off to a later turn of the run loop
    // would find it null.
    window_ = action.event.get();
    post(TestTimeline::notificationName(action.step), action.userInfo);
    window_ = nullptr;
}

YCListeningTestViewController::WindowItem YCListeningTestViewController::windowItem(const YCEventTimeModel& window)
{
    // Counted also when the paper itself names the group, since position() hands eventIndex_ to
    // the recorder.
    ++eventIndex_;
    // The paper and its time line tell the window's item, not the screen: the screen shows a type-2 event's
    // group only a second later, so a lagging tick may prepare the group's first window while the group
    // before is still shown.
    if (auto group = UnansweredItems::groupOf(*exam_, window)) return {group, timeline_.windowNumber(window)};
    return {group_, eventIndex_};
}

void YCListeningTestViewController::unrecorded(const YCEventTimeModel& event)
{
    if (!recorder_ || recorder_->close(&event, position(), nowSeconds())) return;
    if (const auto item = UnansweredItems::label(*exam_, event)) recordings_->unanswered(*item);
}

void YCListeningTestViewController::nextRow()
{
    // The current row moves on even past the last row; only the reload and the scroll are left out
    // then. With 5 rows, going from 4 to 5 stops at the check.
    const int old = table_->currentRow();
    const int next = old + 1;
    table_->setCurrentRow(next);
    if (next >= tableView_->numberOfRows(0)) return;
    tableView_->reloadRows({{0, old}, {0, next}});
    tableView_->scrollToRow({0, next}, ui::TableViewScrollPosition::Top, true);
}

void YCListeningTestViewController::eventType3_end(const fnd::Notification&)
{
    const auto found = windowItems_.find(window_);
    const WindowItem item = found != windowItems_.end() ? found->second : WindowItem{group_, eventIndex_};
    if (!item.group || !recorder_ || !window_) return;
    const auto seconds = static_cast<double>(TestTimeline::lengthOf(*window_));
    // A window counts as unanswered only when prepare fails and the recorder has no target either.
    if (recorder_->prepare(window_, seconds, *item.group, item.number, position(), nowSeconds()) || recorder_->target())
        return;
    // No recording for this item: a window of a group that records answers is named all the same.
    if (const auto label = UnansweredItems::label(*exam_, *window_)) recordings_->unanswered(*label);
}

void YCListeningTestViewController::otherHomeworkNoticompletedstart(const fnd::Notification&)
{
    spokenStrip_->setPerpareImageViewImageChanged(true);
    spokenStrip_->setPerpareProgressViewProgressHidden(false);
    if (recorder_) recorder_->record();
    media::MediaDevices::current()->audioSession().setCategory(media::AudioSession::Category::PlayAndRecord);
}

void YCListeningTestViewController::eventType1_recording(const fnd::Notification& note)
{
    // Missing entries read as 0; a countTime of 5 shows as "5S".
    spokenStrip_->setPerpareProgressViewProgress(note.userInfo.value("recordTime", 0.0), true);
    spokenStrip_->setPerpareLabelText(std::to_string(note.userInfo.value("countTime", 0)) + "S");
}

void YCListeningTestViewController::otherHomeworkNoticompletedend(const fnd::Notification&)
{
    spokenStrip_->setPerpareProgressViewProgress(1, true);
    spokenStrip_->setPerpareImageViewImageChanged(false);
    spokenStrip_->setPerpareProgressViewProgressHidden(false);
    stopRecording();
}

void YCListeningTestViewController::stopRecording()
{
    if (recorder_) recorder_->close(window_, position(), nowSeconds());
}

AnswerRecorder::Position YCListeningTestViewController::position() const
{
    const auto groups = static_cast<std::int64_t>(exam_->groupList.size());
    const auto rows = static_cast<std::int64_t>(table_->records().size());
    // After the first type-2 event currentGroupIndex_ already points past the group shown, so it
    // then equals that group's number counted from 1.
    return {currentGroupIndex_, groups, eventIndex_, rows};
}

std::int64_t YCListeningTestViewController::nowSeconds()
{
    return static_cast<std::int64_t>(AppClock::now().secondsSince1970);
}

void YCListeningTestViewController::otherHomeworkNoti(const fnd::Notification&)
{
    std::weak_ptr<YCListeningTestViewController> weak = self();
    fnd::RunLoop::main()->postAfter(seconds(1.0), [weak] {
        if (auto screen = weak.lock()) screen->registeReventIndexInterger();
    });
}

void YCListeningTestViewController::registeReventIndexInterger()
{
    // An event shortly before the audio's end can get here after endOfAudio, which has already
    // written the answers; the group on screen then stays.
    if (audioEnded_) return;
    // Editing ends first because textFieldDidEndEditing finds the blank through the group the
    // table still shows, and its text must be in answers_ before they are written. Changing the
    // group first would tie the text to the wrong blank or lose it.
    endEditingUnlessReturned();
    writeAnswerToFileWithDic();
    // A type-2 event after the last group keeps the last group on screen.
    if (currentGroupIndex_ < static_cast<std::int64_t>(exam_->groupList.size())) changeGoupListAtIndex(currentGroupIndex_);
    media::MediaDevices::current()->audioSession().setCategory(media::AudioSession::Category::Playback);
}

void YCListeningTestViewController::otherHomeworkNoticompleted(const fnd::Notification&)
{
    // The first notification comes from paperRead's own call and only sets isFirst_ to 1. With two
    // groups, the first type-2 event then shows group 0 again and makes the index 1, the second
    // shows group 1 and makes it 2, and a third finds 2 equal to the group count and leaves the
    // group on screen.
    if (isFirst_ == 1) ++currentGroupIndex_;
    else ++isFirst_;
}

void YCListeningTestViewController::endOfAudio(double audioTime)
{
    // The strips show the audio's end, also when the application was frozen over it and the last tick it saw
    // came long before.
    if (player_) updateStrips(player_->duration(), player_->duration());
    endEditingUnlessReturned();
    writeAnswerToFileWithDic();
    writeTestInfo();
    // Set before the windows are closed below: from here on timerMethod counts by the clock, and a
    // delayed group change does nothing.
    audioEnded_ = true;
    audioEnd_ = {audioTime, fnd::RunLoop::main()->clock()->monotonicNow()};
    // Windows the audio's end came before their preparation are left unanswered; every window already prepared
    // (also one a stall jumped) gets its whole length after the audio, as the tick goes on.
    std::weak_ptr<YCListeningTestViewController> weak = self();
    timeline_.close([weak](const TestTimeline::Action& action) {
        if (auto screen = weak.lock()) screen->act(action);
    });
    if (!timeline_.hasOpenWindows()) closeWindows();
}

void YCListeningTestViewController::closeWindows()
{
    // Set before the count is read, as conversionEnded finishes the test only once this flag is
    // true.
    windowsClosed_ = true;
    if (timer_) timer_->invalidate();
    if (recordings_->pending() == 0) {
        finishTest();
        return;
    }
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("准备提交");
    std::weak_ptr<YCListeningTestViewController> weak = self();
    const auto wait = fnd::Configuration::shared()->integer("exams.conversionWaitSeconds", kDefaultConversionWaitSeconds);
    // The wait is an upper limit. conversionEnded finishes sooner when nothing is pending;
    // otherwise the test ends with what is ready, after 30 seconds unless the configuration says
    // otherwise.
    fnd::RunLoop::main()->postAfter(seconds(static_cast<double>(wait)), [weak] {
        if (auto screen = weak.lock()) screen->finishTest();
    });
}

void YCListeningTestViewController::conversionEnded()
{
    if (windowsClosed_ && recordings_->pending() == 0) finishTest();
}

void YCListeningTestViewController::finishTest()
{
    // The last conversion and the end of the wait can both call this; zipMade makes the later call
    // do nothing.
    if (!flow_ || flow_->zipMade()) return;
    if (hud_) hud_->hide(true);
    hud_.reset();
    // Conversions not done by now are left out, and their items named with the others left unanswered.
    auto recordings = recordings_->close();
    flow_->finish(std::move(recordings), recordings_->unansweredItems());
}

void YCListeningTestViewController::endEditingUnlessReturned()
{
    // keyboardIsVisible_ turns true when Return ends an edit and false when a field begins one, so
    // after Return nothing is left to end.
    if (!keyboardIsVisible_) ui::Keyboard::endEditing(view(), true);
}

void YCListeningTestViewController::writeAnswerToFileWithDic()
{
    const YCWriteToTxt files(documents());
    // Goes through the paper's groups rather than answers_, so the lines follow the order of the
    // paper.
    for (const auto& group : exam_ ? exam_->groupList : std::vector<std::shared_ptr<YCExamGroupModel>>{}) {
        auto it = answers_.find(group->groupId);
        if (it == answers_.end()) continue;
        files.writeAnswerToFileWithString(exams::AnswerLines::groupLines(group->groupId, group->groupType, it->second),
                                          YCWriteToTxt::kAnswerName);
        answers_.erase(it);
    }
    // Drops what belongs to no group of the paper and leaves the map empty, so the next call
    // writes only answers entered since.
    answers_.clear();
}

void YCListeningTestViewController::writeTestInfo()
{
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    exams::TestLineValues values{info.domainId, homeWorkId_, info.userId, exam_->examId, exam_->examType,
                                 startTime_, AppClock::now(), player_ ? player_->duration() : 0.0};
    YCWriteToTxt(documents()).writeAnswerToFileWithString(exams::AnswerLines::testLine(values), YCWriteToTxt::kResultName);
}

void YCListeningTestViewController::getAnswerWithAnswer(const std::string& groupId, const std::string& answer,
                                                        const std::string& titleId)
{
    answers_[groupId][titleId] = answer;
}

bool YCListeningTestViewController::textFieldShouldBeginEditing(ui::TextField& field)
{
    // Phones scroll the edited row up, for instance row 2 to 2 * 44 + 44 = 132. With all groups in
    // one table the offset is left alone.
    if (!emptyEvent_ && !ScreenHelpers::isTablet()) {
        if (auto path = tableView_->indexPathForRowAtPoint(field.convertPointTo({1, 1}, tableView_.get()))) {
            const double offset = path->row < kLastScrolledRow ? path->row * kRowHeight + kRowHeight : kFurthestOffset;
            tableView_->setContentOffset({0, offset}, true);
        }
    }
    keyboardIsVisible_ = false;
    return true;
}

void YCListeningTestViewController::textFieldDidEndEditing(ui::TextField& field)
{
    ui::Keyboard::endEditing(view(), true);
    const auto path = tableView_->indexPathForRowAtPoint(field.convertPointTo({1, 1}, tableView_.get()));
    // Row 0 holds no blank, so row 3 stands for blankList[2]; the size check covers rows past the
    // last blank.
    if (!path || path->row < 1) return;
    const auto group = table_->groupOfSection(path->section);
    if (!group || static_cast<std::size_t>(path->row - 1) >= group->blankList.size()) return;
    auto& blank = group->blankList[static_cast<std::size_t>(path->row - 1)];
    blank.blankTextField = field.text();
    answers_[group->groupId][std::to_string(exams::paperInteger(blank.blankId))] = field.text();
}

bool YCListeningTestViewController::textFieldShouldReturn(ui::TextField&)
{
    ui::Keyboard::endEditing(view(), true);
    keyboardIsVisible_ = true;
    return true;
}

void YCListeningTestViewController::keyboardWillShow(const fnd::Notification& note)
{
    const ui::Size screen = ui::Device::current().screenSize();
    const auto begin = note.userInfo.value(ui::notifications::kKeyboardFrameBeginKey, nlohmann::json::array({0, 0, 0, 0}));
    const double keyboard = begin.size() == 4 ? begin[3].get<double>() : 0.0;
    // The strip's height is added back: an 800 high screen with a 300 high keyboard and a strip of
    // 60 would leave 560.
    view().setFrame({0, 0, screen.width, screen.height - keyboard + YCListeningProgressView::height()});
}

void YCListeningTestViewController::keyboardWillHide(const fnd::Notification&)
{
    const ui::Size screen = ui::Device::current().screenSize();
    view().setFrame({0, 0, screen.width, screen.height});
}

void YCListeningTestViewController::YCTitleViewBackButtonClick()
{
    ui::Keyboard::endEditing(view(), true);
    // The audio pauses while the alert is open; the callback given to setPlayOn can start it
    // again. Before the paper is read there is no flow_, and the screen is left at once.
    if (player_) player_->pause();
    if (flow_) flow_->showAlert(TestResultFlow::kBack);
    else leave();
}

void YCListeningTestViewController::audioPlayerDidFinishPlaying(media::AudioPlayer& player, bool)
{
    if (!audioEnded_) {
        // The tick did not see the last second (the application was busy or frozen): it sees it now.
        tickTimeline(player.duration());
        // The tick above has to come first, as endOfAudio gives up the windows whose preparation
        // has not started.
        endOfAudio(player.duration());
    }
    media::MediaDevices::current()->audioSession().setActive(false);
}

void YCListeningTestViewController::audioPlayerBeginInterruption(media::AudioPlayer&)
{
    if (player_) player_->pause();
}

void YCListeningTestViewController::audioPlayerEndInterruption(media::AudioPlayer&)
{
    ui::AlertView::make("提示", "测试过程因未知原因终止，请重新开始本次测试。", "确定")->show();
    if (player_) player_->stop();
    if (recorder_) recorder_->cancel();
    if (timer_) timer_->invalidate();
}

void YCListeningTestViewController::leave()
{
    auto* navigation = navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->viewControllers()) {
        // Goes back to the paper list or the homework hub in one step, past any screens in
        // between; without either, only one screen is popped.
        if (dynamic_cast<const YCPaperListViewController*>(screen.get()) || ScreenMakers::isHomeworkHub(*screen)) {
            navigation->popToViewController(screen.get(), true);
            return;
        }
    }
    navigation->popViewController(true);
}
