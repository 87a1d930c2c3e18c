/*
 * Plays one lesson at a time from a table of materials and keeps a small player above it in step.
 * The shared AVAudioTool holds the current key, lesson and saved position, so appearing copies
 * them into the controls and disappearing pauses and writes the position back. Choosing a row
 * stops the old material, makes the new key and lesson current, and then starts it through
 * startPlayingSound, which alone asks for a player. While it plays, a one-second timer moves the
 * slider and the time label. At its end, playerFinish resets the controls and may ask the pupil
 * for a report.
 */
#include "listening/ListenExerciseController.h"

#include "core/BackButton.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "listening/AVAudioTool.h"
#include "listening/ListenMaterials.h"
#include "listening/ListenMenu.h"
#include "listening/ListenSelfReport.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"

#include <algorithm>

namespace {
// Returns a reference to the shared list, so a reorder made here changes the list for its other
// users too.
std::vector<std::shared_ptr<Lesson>>& materials() { return DataSource::sharedDataSource()->ExamLessonsArray; }
AVAudioTool& audio() { return AVAudioTool::sharedAudio(); }
// An unset key and an empty one both mean that no material is current.
bool hasCurrentKey() { return audio().playingMusicFileName().value_or("") != ""; }

std::shared_ptr<ui::Label> label(double size, ui::TextAlignment alignment = ui::TextAlignment::Left)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(ui::Font::system(size));
    made->setTextAlignment(alignment);
    return made;
}

// A player button: its title on a light rounded plate, so that neighbours read as separate buttons.
std::shared_ptr<ui::Button> button(const std::string& title, double fontSize)
{
    auto made = std::make_shared<ui::Button>();
    made->setTitle(title);
    made->titleLabel().setFont(ui::Font::system(fontSize));
    made->setTitleColor(ui::Color::rgb(57, 135, 201));
    made->setTitleColor(ui::Color::white(0.75), ui::Disabled);
    made->setBackgroundColor(ui::Color::rgb(236, 243, 250));
    made->layer().cornerRadius = 6;
    return made;
}
} // namespace

ListenExerciseController::ListenExerciseController()
    : ui::ViewController(ScreenHelpers::isTablet() ? "ListenExerciseController_ipad" : "ListenExerciseController")
{
}

// The timer's callback holds only a weak pointer, so a running timer does not keep the screen
// alive; it is ended here.
ListenExerciseController::~ListenExerciseController() { removeProgressTimer(); }

// Needs a shared_ptr that already owns the controller, so it cannot be used in the constructor.
// That is why the targets and delegates are wired in viewDidLoad.
std::shared_ptr<ListenExerciseController> ListenExerciseController::self()
{
    return std::static_pointer_cast<ListenExerciseController>(shared_from_this());
}

const std::shared_ptr<Result>& ListenExerciseController::result() const
{
    // A static empty value lets the accessor return a reference even before viewDidLoad has made
    // the report.
    static const std::shared_ptr<Result> kNone;
    return report_ ? report_->result() : kNone;
}

const std::optional<std::string>& ListenExerciseController::downloadUrl() const
{
    static const std::optional<std::string> kNone;
    return menu_ ? menu_->downloadUrl() : kNone;
}

// ---- layout

void ListenExerciseController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    buildPlayer(*root, screen.width);
    // buildPlayer must run first, because the table starts below the hint line. On a phone the
    // slider row is at 62, the buttons at 90 and the hint at 132 with height 22, so the table
    // begins at 158.
    const double top = hintLabel_->frame().maxY() + 4;
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top});
    root->addSubview(tableView_);
    // Covers the same rectangle as the table; setupSubViews shows one of the two at a time.
    buildEmptyInfo(*root, top, screen.width, screen.height - top);
    setView(root);
}

void ListenExerciseController::buildPlayer(ui::View& root, double width)
{
    const bool pad = ScreenHelpers::isTablet();
    const double m = pad ? 24 : 12, line = pad ? 34 : 22;
    lessonLabel_ = label(pad ? 26 : 17, ui::TextAlignment::Center);
    lessonLabel_->setFrame({m, m, width - 2 * m, line});
    bookLabel_ = label(pad ? 20 : 13, ui::TextAlignment::Center);
    bookLabel_->setTextColor(ui::Color::white(0.33));
    bookLabel_->setFrame({m, m + line, width - 2 * m, line});
    const double timeWidth = pad ? 90 : 50, sliderTop = m + 2 * line + m / 2;
    startLabel_ = label(pad ? 18 : 12);
    startLabel_->setText("00:00");
    startLabel_->setFrame({m, sliderTop, timeWidth, line});
    totalTimeLabel_ = label(pad ? 18 : 12, ui::TextAlignment::Right);
    totalTimeLabel_->setText("00:00");
    totalTimeLabel_->setFrame({width - m - timeWidth, sliderTop, timeWidth, line});
    // Fills what the two time labels leave: on a 320-point phone it starts at 62 and is 320 - 2 *
    // 62 = 196 wide.
    slider_ = std::make_shared<ui::Slider>(ui::Rect{m + timeWidth, sliderTop, width - 2 * (m + timeWidth), line});
    slider_->setName("slider");
    const double gap = pad ? 16 : 8, buttonFont = pad ? 24 : 15;
    // Four equal buttons share the width left by two margins and three gaps. At 320 points that is
    // (320 - 24 - 24) / 4 = 68, with left edges at 12, 88, 164 and 240.
    const double buttonTop = sliderTop + line + m / 2, buttonWidth = (width - 2 * m - 3 * gap) / 4;
    const double buttonHeight = pad ? 56 : 36;
    playOrPauseBtn_ = button("播放", buttonFont);
    playOrPauseBtn_->setTitle("暂停", ui::Selected);
    backFiveSecondsBtn_ = button("后退5秒", buttonFont);
    resetPlayingBtn_ = button("重新播放", buttonFont);
    menuBtn_ = button("添加资料", buttonFont);
    hintLabel_ = label(pad ? 18 : 12, ui::TextAlignment::Center);
    hintLabel_->setTextColor(ui::Color::rgb(229, 57, 53));
    hintLabel_->setFrame({m, buttonTop + buttonHeight + m / 2, width - 2 * m, line});
    int column = 0;
    for (const auto& control : {playOrPauseBtn_, backFiveSecondsBtn_, resetPlayingBtn_, menuBtn_})
        control->setFrame({m + (buttonWidth + gap) * column++, buttonTop, buttonWidth, buttonHeight});
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             lessonLabel_, bookLabel_, startLabel_, totalTimeLabel_, slider_, playOrPauseBtn_, backFiveSecondsBtn_,
             resetPlayingBtn_, menuBtn_, hintLabel_})
        root.addSubview(view);
}

void ListenExerciseController::buildEmptyInfo(ui::View& root, double top, double width, double height)
{
    const bool pad = ScreenHelpers::isTablet();
    emptyInfoView_ = std::make_shared<ui::View>(ui::Rect{0, top, width, height});
    contentLabel_ = label(pad ? 28 : 18, ui::TextAlignment::Center);
    contentLabel_->setFrame({0, height / 4, width, pad ? 40.0 : 26.0});
    infoLabel_ = label(pad ? 20 : 14, ui::TextAlignment::Center);
    infoLabel_->setTextColor(ui::Color::white(0.4));
    infoLabel_->setNumberOfLines(0);
    infoLabel_->setFrame({20, height / 4 + (pad ? 60 : 40), width - 40, pad ? 160.0 : 110.0});
    emptyInfoView_->addSubview(contentLabel_);
    emptyInfoView_->addSubview(infoLabel_);
    root.addSubview(emptyInfoView_);
}

void ListenExerciseController::viewDidLoad()
{
    setTitle("泛听资料");
    // The controller owns the menu and the menu owns this callback, so a strong pointer in it
    // would form a cycle and neither would be freed.
    auto weak = std::weak_ptr<ListenExerciseController>(self());
    BackButton::install(*this, ui::weakAction(self(), &ListenExerciseController::pop));
    playOrPauseBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::startOrPauseClick), ui::TouchUpInside);
    backFiveSecondsBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::backFiveSeconds),
                                   ui::TouchUpInside);
    resetPlayingBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::resetPlaying), ui::TouchUpInside);
    menuBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::popMenuClick), ui::TouchUpInside);
    // The change is reported when the drag ends, so the player seeks once and not at every step of
    // the thumb.
    slider_->continuous = false;
    slider_->addTarget(ui::weakAction(self(), &ListenExerciseController::dragSliderAction), ui::ValueChanged);
    bookLabel_->setAdjustsFontSizeToFitWidth(true);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    // This cell is not shown in the table; heightForRow fills it to measure a row.
    measuringCell_ = std::make_shared<ListenExerciseCell>();
    menu_ = std::make_shared<ListenMenu>(*this, [weak] {
        if (auto screen = weak.lock()) screen->linkDownloadDone();
    });
    report_ = std::make_shared<ListenSelfReport>(view());
    setupSubViews();
}

void ListenExerciseController::viewWillAppear(bool)
{
    setupPlayingInfo();
    setupSubViews();
    tableView_->reloadData();
    RequestManager::sharedRequestManager()->addDelegate(report_);
    menu_->confirmScannedLink();
}

void ListenExerciseController::viewWillDisappear(bool)
{
    // Pairs with addDelegate in viewWillAppear; this screen has the report registered for upload
    // outcomes only between the two calls.
    RequestManager::sharedRequestManager()->removeDelegate(report_);
    savePlayingInfo();
    report_->dismiss();
    // This also clears the scanned link, so the next appearance asks only about a link that came
    // in after this point.
    menu_->cancel();
}

// Runs again on each appearance and after a download, since the shared list may have become empty
// or gained its first material. The texts are needed only in the empty case.
void ListenExerciseController::setupSubViews()
{
    const bool empty = materials().empty();
    tableView_->setHidden(empty);
    emptyInfoView_->setHidden(!empty);
    if (!empty) return;
    contentLabel_->setText("泛听资料列表为空");
    ui::AttributedText info("您可以\n1.点击上方的添加资料选择泛听材料\n2.返回主页进行其他练习");
    info.setLineSpacing(10);
    infoLabel_->setAttributedText(info);
}

// ---- the registry's state

void ListenExerciseController::setupPlayingInfo()
{
    startLabel_->setText(audio().currentTime == 0 ? "00:00" : ListenMaterials::timeText(audio().currentTime));
    totalTimeLabel_->setText(audio().duration == 0 ? "00:00" : ListenMaterials::timeText(audio().duration));
    // The saved value is a fraction of the length, not seconds, because savePlayingInfo stored the
    // slider's own value.
    slider_->setValue(audio().value);
    setControlsEnabled(hasCurrentKey());
    // Set apart from the others because setControlsEnabled leaves the play button alone: it must
    // stay usable while the seek controls are off.
    playOrPauseBtn_->setEnabled(hasCurrentKey());
    const auto& lesson = audio().lesson();
    lessonLabel_->setText(lesson ? lesson->lessonName : "");
    bookLabel_->setText(lesson ? ListenMaterials::bookNameOf(*lesson) : "");
    hintLabel_->setText("");
}

// Pauses playback and ends the timer before reading the position, so that slider, time and length
// are taken from a material at rest. setupPlayingInfo reads the same three values back.
void ListenExerciseController::savePlayingInfo()
{
    playOrPauseBtn_->setSelected(false);
    if (auto key = audio().playingMusicFileName()) audio().pauseMusic(*key);
    removeProgressTimer();
    audio().value = static_cast<float>(slider_->value());
    auto player = audio().currentAudioPlayer();
    audio().currentTime = player ? player->currentTime() : 0;
    // With no player left, the length falls back to the one playerFinish kept, or to 0 if nothing
    // has finished on this screen.
    audio().duration = player ? player->duration() : durationTemp_;
}

void ListenExerciseController::setControlsEnabled(bool enabled)
{
    slider_->setEnabled(enabled);
    backFiveSecondsBtn_->setEnabled(enabled);
    resetPlayingBtn_->setEnabled(enabled);
}

// ---- playing

void ListenExerciseController::startPlayingSound()
{
    const std::string key = audio().playingMusicFileName().value_or("");
    currentPlayingAudioPlayer_ = audio().playMusic(key);
    if (!currentPlayingAudioPlayer_) {
        // The file is gone or unreadable: stay stopped and say so, rather than show a playing state.
        playingMusicFileName_ = key;
        // startOrPauseClick has already selected the button and enabled the seek controls, so a
        // failed start has to undo both.
        playOrPauseBtn_->setSelected(false);
        setControlsEnabled(false);
        hintLabel_->setText("音频文件不存在，请重新下载");
        return;
    }
    currentPlayingAudioPlayer_->setDelegate(self());
    hintLabel_->setText("");
    // The screen already took on this key, for example before a pause, so the name and length
    // labels are left as they are. They are filled only when the key changes.
    if (playingMusicFileName_ == key) {
        playOrPauseBtn_->setSelected(true);
        addProgressTimer();
        return;
    }
    playingMusicFileName_ = key;
    totalTimeLabel_->setText(ListenMaterials::timeText(currentPlayingAudioPlayer_->duration()));
    playOrPauseBtn_->setSelected(true);
    playOrPauseBtn_->setEnabled(true);
    setControlsEnabled(true);
    if (const auto& lesson = audio().lesson()) {
        lessonLabel_->setText(lesson->lessonName);
        bookLabel_->setText(ListenMaterials::bookNameOf(*lesson));
    }
    addProgressTimer();
}

// Stops whatever key the registry holds at this moment, so a caller that switches material must
// call this before it sets the new key. The key, the names and the play button's enabled state
// stay, which lets the same material be started again.
void ListenExerciseController::resetPlayingSound()
{
    removeProgressTimer();
    if (auto key = audio().playingMusicFileName()) audio().stopMusic(*key);
    currentPlayingAudioPlayer_.reset();
    slider_->setValue(0);
    slider_->setEnabled(false);
    playOrPauseBtn_->setSelected(false);
    backFiveSecondsBtn_->setEnabled(false);
    resetPlayingBtn_->setEnabled(false);
    startLabel_->setText("00:00");
}

// The button's selected state serves as the playing flag: selected means this tap pauses,
// otherwise it starts the registry's current key.
void ListenExerciseController::startOrPauseClick()
{
    if (playOrPauseBtn_->isSelected()) {
        playOrPauseBtn_->setSelected(false);
        if (playingMusicFileName_) audio().pauseMusic(*playingMusicFileName_);
        removeProgressTimer();
        return;
    }
    // Done before the call, because for an unchanged key startPlayingSound does not turn the seek
    // controls back on after resetPlayingSound or an interruption disabled them.
    playOrPauseBtn_->setSelected(true);
    setControlsEnabled(true);
    startPlayingSound();
}

// A newly opened screen has no player pointer until it starts one itself, while the registry may
// still hold a paused player. If the registry has none, the present pointer is kept, null or not.
void ListenExerciseController::adoptCurrentPlayer()
{
    if (auto player = audio().currentAudioPlayer()) currentPlayingAudioPlayer_ = player;
}

void ListenExerciseController::backFiveSeconds()
{
    adoptCurrentPlayer();
    if (!currentPlayingAudioPlayer_) return;
    const double position = currentPlayingAudioPlayer_->currentTime();
    // Stops at the start: from 12 s it goes to 7 s, from 3 s to 0.
    currentPlayingAudioPlayer_->setCurrentTime(position > kBackSeconds ? position - kBackSeconds : 0);
    updateCurrentProgress();
}

void ListenExerciseController::resetPlaying()
{
    // The rewind comes before startPlayingSound, so that a player still in use is not heard from
    // its old position.
    adoptCurrentPlayer();
    if (currentPlayingAudioPlayer_) currentPlayingAudioPlayer_->setCurrentTime(0);
    updateCurrentProgress();
    startPlayingSound();
    if (currentPlayingAudioPlayer_) playOrPauseBtn_->setSelected(true);
}

void ListenExerciseController::dragSliderAction()
{
    const double v = slider_->value();
    // A drag to the very end seeks just short of it, leaving something to play. For 200 s the
    // player goes to 0.995 * 200 = 199 s, while the label below uses v and reads "03:20".
    const double target = v == 1 ? v - 0.005 : v;
    // The screen's pointer and the registry's may differ, or either may be null, so both are
    // moved. When they are the same player, the second seek repeats the first.
    for (const auto& player : {currentPlayingAudioPlayer_, audio().currentAudioPlayer()})
        if (player) player->setCurrentTime(target * player->duration());
    const auto& shown = currentPlayingAudioPlayer_ ? currentPlayingAudioPlayer_ : audio().currentAudioPlayer();
    if (shown) startLabel_->setText(ListenMaterials::timeText(shown->duration() * v));
}

void ListenExerciseController::addProgressTimer()
{
    // No timer is made for a player that is not running, as there is no progress to follow.
    if (!currentPlayingAudioPlayer_ || !currentPlayingAudioPlayer_->isPlaying()) return;
    // Ends the earlier timer first, so repeated starts never leave two running for this screen.
    removeProgressTimer();
    updateCurrentProgress();
    auto weak = std::weak_ptr<ListenExerciseController>(self());
    // The common run loop mode lets the timer fire while the pupil is scrolling the table.
    progressTimer_ = fnd::Timer::schedule(
        std::chrono::seconds(1), true,
        [weak] {
            if (auto screen = weak.lock()) screen->updateCurrentProgress();
        },
        fnd::RunLoop::main(), fnd::RunLoop::Mode::Common);
}

// May be called with no timer set. The pointer is cleared as well as the timer ended, because
// hasProgressTimer looks at the pointer.
void ListenExerciseController::removeProgressTimer()
{
    if (progressTimer_) progressTimer_->invalidate();
    progressTimer_.reset();
}

void ListenExerciseController::updateCurrentProgress()
{
    if (!currentPlayingAudioPlayer_) return;
    const double duration = currentPlayingAudioPlayer_->duration();
    const double position = currentPlayingAudioPlayer_->currentTime();
    // The slider runs from 0 to 1: 50 s of 200 s gives 0.25. A length of 0 gives 0 and avoids the
    // division.
    slider_->setValue(duration > 0 ? position / duration : 0);
    startLabel_->setText(ListenMaterials::timeText(position));
}

// The success flag is ignored, so a playback that ended with an error is handled like a full one.
void ListenExerciseController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) { playerFinish(); }

void ListenExerciseController::playerFinish()
{
    auto player = audio().currentAudioPlayer();
    // The length is read before resetPlayingSound stops the material and drops this screen's
    // player; savePlayingInfo may need it later.
    durationTemp_ = player ? player->duration() : 0;
    resetPlayingSound();
    // bookNameOf answers the lesson's own name when it finds no exam book or an unnamed one, so
    // equal labels mean there is no book to report on. The reset above leaves both labels
    // untouched.
    if (bookLabel_->text() != lessonLabel_->text()) report_->ask();
}

// Puts the button back to its stopped state, so the next tap goes through startOrPauseClick's
// start branch and enables the controls again. The player pointer and key are kept for that.
void ListenExerciseController::audioPlayerBeginInterruption(media::AudioPlayer&)
{
    playOrPauseBtn_->setSelected(false);
    backFiveSecondsBtn_->setEnabled(false);
    resetPlayingBtn_->setEnabled(false);
    if (playingMusicFileName_) audio().pauseMusic(*playingMusicFileName_);
    removeProgressTimer();
}

// ---- rows

int ListenExerciseController::numberOfRows(ui::TableView&, int) { return static_cast<int>(materials().size()); }

std::shared_ptr<ui::TableViewCell> ListenExerciseController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = ListenExerciseCell::cellWithTableView(table);
    // at() throws for a row outside the list, so the table must be reloaded whenever the list
    // shrinks.
    const auto& lesson = materials().at(static_cast<std::size_t>(path.row));
    cell->indexPath = path;
    cell->delegate = self();
    // Marks the row whose key equals the registry's, so the mark is right only after a reload when
    // the key changes.
    cell->setLesson(lesson, AVAudioTool::keyOf(*lesson) == audio().playingMusicFileName().value_or(""));
    return cell;
}

std::optional<double> ListenExerciseController::heightForRow(ui::TableView& table, ui::IndexPath path)
{
    // Unlike cellForRow, a row outside the list is tolerated here and gets no height.
    if (path.row < 0 || path.row >= static_cast<int>(materials().size())) return std::nullopt;
    measuringCell_->setLesson(materials()[static_cast<std::size_t>(path.row)], false);
    // Measured at the table's present width, as that decides how the text wraps.
    return measuringCell_->fittedHeight(table.bounds().size.width) + 1;
}

void ListenExerciseController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(materials().size())) return;
    // A copy of the pointer, not a reference, keeps the lesson alive even if the shared list
    // changes during the steps below.
    const auto lesson = materials()[static_cast<std::size_t>(path.row)];
    const std::string key = AVAudioTool::keyOf(*lesson);
    if (key == audio().playingMusicFileName().value_or("")) {
        // A tap on the material this screen already took on changes nothing, playing or paused. If
        // only the registry knows the key, as on a newly opened screen, the tap starts it.
        if (playingMusicFileName_ == key) return;
        audio().setLesson(lesson);
        startPlayingSound();
        return;
    }
    // The order matters: the reset stops the old key, then the new key and lesson are set, and
    // startPlayingSound reads both.
    resetPlayingSound();
    audio().setPlayingMusicFileName(key);
    audio().setLesson(lesson);
    startPlayingSound();
    // Moves the current mark from the old row to the new one, even if the start failed.
    table.reloadData();
}

void ListenExerciseController::didDeselectRow(ui::TableView&, ui::IndexPath) {}

void ListenExerciseController::listenExerciseCellDidClickUnStickBtn(ListenExerciseCell& cell, ui::Button&, ui::IndexPath)
{
    if (cell.lesson()) cell.lesson()->isStick = false;
    // With its flag cleared, the material falls back among the others by download date.
    ListenMaterials::putInListOrder(materials());
    tableView_->reloadData();
}

// ---- back and menu

void ListenExerciseController::pop()
{
    auto* navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    // Searches from the top of the stack down, so the nearest side menu screen is the one returned
    // to. Without one, the call does nothing.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (dynamic_cast<ui::SideMenuController*>(it->get())) {
            navigation->popToViewController(it->get(), true);
            return;
        }
    }
}

void ListenExerciseController::popMenuClick() { menu_->open(); }

// ---- the link download

// The new material, last in the list, becomes current and waits paused at its start.
void ListenExerciseController::linkDownloadDone()
{
    setupPlayingInfo();
    setupSubViews();
    tableView_->reloadData();
    // Goes through the same path as a tap, so the old material is stopped and the labels are
    // filled. This relies on the download having added its material at the end of the list.
    if (!materials().empty()) didSelectRow(*tableView_, {0, static_cast<int>(materials().size()) - 1});
    // The selection above may have started playback, so button, player and timer are all put back
    // to rest. The key stays current, and a tap on play goes on from there.
    playOrPauseBtn_->setSelected(false);
    if (playingMusicFileName_) audio().pauseMusic(*playingMusicFileName_);
    removeProgressTimer();
}
