#include "listening/ListenExerciseController.h"

#include "cardscan/screens/ScanQRViewController.h"
#include "core/BackButton.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/ScreenMakers.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "listening/AVAudioTool.h"
#include "listening/LinkDownload.h"
#include "listening/ListenEditViewController.h"
#include "listening/ListenMaterials.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioPlayer.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"

#include <algorithm>

namespace {
std::vector<std::shared_ptr<Lesson>>& materials() { return DataSource::sharedDataSource()->ExamLessonsArray; }
AVAudioTool& audio() { return AVAudioTool::sharedAudio(); }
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

ListenExerciseController::~ListenExerciseController() { removeProgressTimer(); }

std::shared_ptr<ListenExerciseController> ListenExerciseController::self()
{
    return std::static_pointer_cast<ListenExerciseController>(shared_from_this());
}

// ---- layout

void ListenExerciseController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    buildPlayer(*root, screen.width);
    const double top = hintLabel_->frame().maxY() + 4;
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top});
    root->addSubview(tableView_);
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
    slider_ = std::make_shared<ui::Slider>(ui::Rect{m + timeWidth, sliderTop, width - 2 * (m + timeWidth), line});
    slider_->setName("slider");
    const double gap = pad ? 16 : 8, buttonFont = pad ? 24 : 15;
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
    auto weak = std::weak_ptr<ListenExerciseController>(self());
    BackButton::install(*this, ui::weakAction(self(), &ListenExerciseController::pop));
    playOrPauseBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::startOrPauseClick), ui::TouchUpInside);
    backFiveSecondsBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::backFiveSeconds),
                                   ui::TouchUpInside);
    resetPlayingBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::resetPlaying), ui::TouchUpInside);
    menuBtn_->addTarget(ui::weakAction(self(), &ListenExerciseController::popMenuClick), ui::TouchUpInside);
    slider_->continuous = false;
    slider_->addTarget(ui::weakAction(self(), &ListenExerciseController::dragSliderAction), ui::ValueChanged);
    bookLabel_->setAdjustsFontSizeToFitWidth(true);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    measuringCell_ = std::make_shared<ListenExerciseCell>();
    linkDownload_ = std::make_shared<LinkDownload>();
    linkDownload_->onDone = [weak] {
        if (auto screen = weak.lock()) screen->linkDownloadDone();
    };
    setupSubViews();
}

void ListenExerciseController::viewWillAppear(bool)
{
    setupPlayingInfo();
    setupSubViews();
    tableView_->reloadData();
    RequestManager::sharedRequestManager()->addDelegate(self());
    confirmScannedLink();
}

void ListenExerciseController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    savePlayingInfo();
    for (const auto& open : {submitAlert_.lock(), failAlert_.lock()})
        if (open) open->dismiss();
    downloadUrl_.reset();
    linkDownload_->cancel();
}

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
    slider_->setValue(audio().value);
    setControlsEnabled(hasCurrentKey());
    playOrPauseBtn_->setEnabled(hasCurrentKey());
    const auto& lesson = audio().lesson();
    lessonLabel_->setText(lesson ? lesson->lessonName : "");
    bookLabel_->setText(lesson ? ListenMaterials::bookNameOf(*lesson) : "");
    hintLabel_->setText("");
}

void ListenExerciseController::savePlayingInfo()
{
    playOrPauseBtn_->setSelected(false);
    if (auto key = audio().playingMusicFileName()) audio().pauseMusic(*key);
    removeProgressTimer();
    audio().value = static_cast<float>(slider_->value());
    auto player = audio().currentAudioPlayer();
    audio().currentTime = player ? player->currentTime() : 0;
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
        playOrPauseBtn_->setSelected(false);
        setControlsEnabled(false);
        hintLabel_->setText("音频文件不存在，请重新下载");
        return;
    }
    currentPlayingAudioPlayer_->setDelegate(self());
    hintLabel_->setText("");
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

void ListenExerciseController::startOrPauseClick()
{
    if (playOrPauseBtn_->isSelected()) {
        playOrPauseBtn_->setSelected(false);
        if (playingMusicFileName_) audio().pauseMusic(*playingMusicFileName_);
        removeProgressTimer();
        return;
    }
    playOrPauseBtn_->setSelected(true);
    setControlsEnabled(true);
    startPlayingSound();
}

void ListenExerciseController::adoptCurrentPlayer()
{
    if (auto player = audio().currentAudioPlayer()) currentPlayingAudioPlayer_ = player;
}

void ListenExerciseController::backFiveSeconds()
{
    adoptCurrentPlayer();
    if (!currentPlayingAudioPlayer_) return;
    const double position = currentPlayingAudioPlayer_->currentTime();
    currentPlayingAudioPlayer_->setCurrentTime(position > kBackSeconds ? position - kBackSeconds : 0);
    updateCurrentProgress();
}

void ListenExerciseController::resetPlaying()
{
    adoptCurrentPlayer();
    if (currentPlayingAudioPlayer_) currentPlayingAudioPlayer_->setCurrentTime(0);
    updateCurrentProgress();
    startPlayingSound();
    if (currentPlayingAudioPlayer_) playOrPauseBtn_->setSelected(true);
}

void ListenExerciseController::dragSliderAction()
{
    const double v = slider_->value();
    const double target = v == 1 ? v - 0.005 : v;
    for (const auto& player : {currentPlayingAudioPlayer_, audio().currentAudioPlayer()})
        if (player) player->setCurrentTime(target * player->duration());
    const auto& shown = currentPlayingAudioPlayer_ ? currentPlayingAudioPlayer_ : audio().currentAudioPlayer();
    if (shown) startLabel_->setText(ListenMaterials::timeText(shown->duration() * v));
}

void ListenExerciseController::addProgressTimer()
{
    if (!currentPlayingAudioPlayer_ || !currentPlayingAudioPlayer_->isPlaying()) return;
    removeProgressTimer();
    updateCurrentProgress();
    auto weak = std::weak_ptr<ListenExerciseController>(self());
    progressTimer_ = fnd::Timer::schedule(
        std::chrono::seconds(1), true,
        [weak] {
            if (auto screen = weak.lock()) screen->updateCurrentProgress();
        },
        fnd::RunLoop::main(), fnd::RunLoop::Mode::Common);
}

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
    slider_->setValue(duration > 0 ? position / duration : 0);
    startLabel_->setText(ListenMaterials::timeText(position));
}

void ListenExerciseController::audioPlayerDidFinishPlaying(media::AudioPlayer&, bool) { playerFinish(); }

void ListenExerciseController::playerFinish()
{
    auto player = audio().currentAudioPlayer();
    durationTemp_ = player ? player->duration() : 0;
    resetPlayingSound();
    if (bookLabel_->text() != lessonLabel_->text()) showSelfReport();
}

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
    const auto& lesson = materials().at(static_cast<std::size_t>(path.row));
    cell->indexPath = path;
    cell->delegate = self();
    cell->setLesson(lesson, AVAudioTool::keyOf(*lesson) == audio().playingMusicFileName().value_or(""));
    return cell;
}

std::optional<double> ListenExerciseController::heightForRow(ui::TableView& table, ui::IndexPath path)
{
    if (path.row < 0 || path.row >= static_cast<int>(materials().size())) return std::nullopt;
    measuringCell_->setLesson(materials()[static_cast<std::size_t>(path.row)], false);
    return measuringCell_->fittedHeight(table.bounds().size.width) + 1;
}

void ListenExerciseController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(materials().size())) return;
    const auto lesson = materials()[static_cast<std::size_t>(path.row)];
    const std::string key = AVAudioTool::keyOf(*lesson);
    if (key == audio().playingMusicFileName().value_or("")) {
        if (playingMusicFileName_ == key) return;
        audio().setLesson(lesson);
        startPlayingSound();
        return;
    }
    resetPlayingSound();
    audio().setPlayingMusicFileName(key);
    audio().setLesson(lesson);
    startPlayingSound();
    table.reloadData();
}

void ListenExerciseController::didDeselectRow(ui::TableView&, ui::IndexPath) {}

void ListenExerciseController::listenExerciseCellDidClickUnStickBtn(ListenExerciseCell& cell, ui::Button&, ui::IndexPath)
{
    if (cell.lesson()) cell.lesson()->isStick = false;
    ListenMaterials::putInListOrder(materials());
    tableView_->reloadData();
}

// ---- back and menu

void ListenExerciseController::pop()
{
    auto* navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (dynamic_cast<ui::SideMenuController*>(it->get())) {
            navigation->popToViewController(it->get(), true);
            return;
        }
    }
}

void ListenExerciseController::popMenuClick()
{
    auto menu = std::make_shared<MHPopMenu>("添加资料", "整理", "扫一扫");
    menu->setDelegate(self());
    view().addSubview(menu);
}

void ListenExerciseController::popMenuDidClickMenu1(MHPopMenu&)
{
    auto* navigation = navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->viewControllers()) {
        if (screen->layoutName().rfind("MainBookListViewController", 0) == 0) {
            navigation->popToViewController(screen.get(), true);
            return;
        }
    }
    if (auto shelf = ScreenMakers::listeningShelf()) navigation->pushViewController(shelf, true);
}

void ListenExerciseController::popMenuDidClickMenu2(MHPopMenu&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<ListenEditViewController>(), true);
}

void ListenExerciseController::popMenuDidClickMenu3(MHPopMenu&)
{
    auto scanner = std::make_shared<ScanQRViewController>();
    scanner->setDelegate(std::weak_ptr<scanQRDelegate>(self()));
    presentViewController(scanner, true);
}

// ---- the link download

void ListenExerciseController::comeFromScanWithInfo(const std::string& info) { downloadUrl_ = info; }

void ListenExerciseController::confirmScannedLink()
{
    if (!downloadUrl_ || downloadUrl_->empty()) return;
    ScreenHelpers::showAlert("扫描成功", *downloadUrl_, "取消", {"确认下载"}, kConfirmAlertTag, self());
}

void ListenExerciseController::alertClickedButton(ui::AlertView& alert, int index)
{
    if (alert.tag() != kConfirmAlertTag || index != 1 || !downloadUrl_) return;
    linkDownload_->start(*downloadUrl_, view());
}

// The new material, last in the list, becomes current and waits paused at its start.
void ListenExerciseController::linkDownloadDone()
{
    setupPlayingInfo();
    setupSubViews();
    tableView_->reloadData();
    if (!materials().empty()) didSelectRow(*tableView_, {0, static_cast<int>(materials().size()) - 1});
    playOrPauseBtn_->setSelected(false);
    if (playingMusicFileName_) audio().pauseMusic(*playingMusicFileName_);
    removeProgressTimer();
}

// ---- the self-report

void ListenExerciseController::showSelfReport()
{
    const auto& lesson = audio().lesson();
    if (!lesson) return;
    const std::string bookName = ListenMaterials::bookNameOf(*lesson);
    auto alert = MHAlertView::make({{NSAlertViewTitleName, "播放完毕"},
                                    {NSAlertViewMessage, lesson->lessonName + "\n" + bookName},
                                    {NSAlertViewOtherMessage, lesson->title},
                                    {NSAlertViewcancelName, "NO"},
                                    {NSAlertViewconfirmName, "YES"}},
                                   self());
    alert->setTag(kSubmitAlertTag);
    alert->show();
    submitAlert_ = alert;
}

void ListenExerciseController::alertViewDidClickButtonAtIndex(MHAlertView& alert, int index)
{
    if (alert.tag() == kSubmitAlertTag) {
        submitAnswer(index != 0 ? "A" : "B");
    } else if (alert.tag() == kFailAlertTag && index == 1 && result_) {
        if (auto center = CoreServices::transferCenter()) center->upLoadResult(result_);
    }
}

void ListenExerciseController::submitAnswer(const std::string& answer)
{
    const auto& lesson = audio().lesson();
    if (!lesson) return;
    auto result = std::make_shared<Result>();
    result->bookIndexID = lesson->bookIndexID;
    result->lessonId = lesson->lessonId;
    result->homeworkId = lesson->homeworkId;
    result->resultType = Result::ListeningReport;
    result->examAnswer = answer;
    for (const auto& book : DataSource::sharedDataSource()->userExamBooks)
        if (book->bookID == lesson->bookIndexID) {
            result->bookName = book->bookName;
            break;
        }
    result->lessonName = lesson->lessonName;
    result_ = result;
    DataSource::sharedDataSource()->saveNewResult(result);
    if (auto center = CoreServices::transferCenter()) center->upLoadResult(result);
    auto hud = ui::ProgressHUD::show(&view());
    hud->setLabelText("结果上传中...");
    hud_ = hud;
}

void ListenExerciseController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeSubmitAnswer) return;
    auto record = result.object<Result>();
    auto hud = hud_.lock();
    if (!record || !record->isResultUpload || !hud) return;
    hud->setMode(ui::ProgressHUD::Mode::Text);
    hud->setLabelText("上传成功");
    hud->hide(true, 0.5);
}

void ListenExerciseController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeSubmitAnswer) return;
    if (auto hud = hud_.lock()) hud->hide(true);
    showUploadFailure();
}

void ListenExerciseController::showUploadFailure()
{
    auto alert = MHAlertView::make({{NSAlertViewTitleName, "提示"},
                                    {NSAlertViewOtherMessage, "当前网络不畅，提交失败..."},
                                    {NSAlertViewcancelName, "返回"},
                                    {NSAlertViewconfirmName, "重试"}},
                                   self());
    alert->setTag(kFailAlertTag);
    alert->show();
    failAlert_ = alert;
}
