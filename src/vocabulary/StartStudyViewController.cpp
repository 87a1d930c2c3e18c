/*
 * Shows the pupil's progress through the current word list and opens a study round or the review
 * of wrong words. loadView builds the views and viewDidLoad wires them; each appearance registers
 * the screen as a request delegate, empties the grid and asks for the progress figures. The reply
 * fills the labels, the counts and recordArray_, which loadData draws as ring, counts and table
 * rows. State shared through TwoMinutesInfo supplies the list's name, has its word array cleared
 * before words are requested, and receives the ten-round error rate.
 */
#include "vocabulary/StartStudyViewController.h"

#include "core/BackButton.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "vocabulary/ErrorReviewViewController.h"
#include "vocabulary/StudyLevel.h"
#include "vocabulary/StudyWordsController.h"
#include "vocabulary/VocabularyReply.h"
#include "vocabulary/VocabularyViews.h"

namespace {

const ui::Color kPink = ui::Color::rgb(255, 39, 126);
const ui::Color kText = ui::Color::rgb(51, 51, 51);
const StartStudyViewController::Row kHeader = {" ", "我的错误率", "大家平均\n错误率", "我的排名"};

std::shared_ptr<TwoMinutesInfo> info() { return TwoMinutesInfo::sharedInstance(); }

// One width per cell of a Row, not scaled with the screen: they add up to 680 on a tablet and 290
// otherwise.
std::array<double, 4> columnWidths()
{
    if (ScreenHelpers::isTablet()) return {160, 170, 180, 170};
    return {60, 80, 70, 80};
}

double rowHeight() { return VocabularyViews::size(60, 30); }

} // namespace

StartStudyViewController::StartStudyViewController()
    : ui::ViewController(VocabularyViews::layoutName("StartStudyViewController"))
{
}

StartStudyViewController::~StartStudyViewController() = default;

// shared_from_this needs a controller already held by a shared_ptr, so this must not be called
// from the constructor.
std::shared_ptr<StartStudyViewController> StartStudyViewController::self()
{
    return std::static_pointer_cast<StartStudyViewController>(shared_from_this());
}

void StartStudyViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // k scales a layout drawn for a width of 320: 10 * k is 10 there and 24 at a width of 768.
    const double k = screen.width / 320, w = screen.width;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    bookTitle_ = VocabularyViews::label({10 * k, 8 * k, w - 20 * k, 24 * k}, "bookTitle", 17 * k, kText);
    bookTitle_->setFont(ui::Font::boldSystem(17 * k));
    root->addSubview(bookTitle_);
    // buildRing creates ringHolder_, whose frame the next line reads; everything below the ring is
    // placed from its bottom edge.
    buildRing(*root, 38 * k);
    const double ringBottom = ringHolder_->frame().maxY() + 8 * k;
    const double column = (w - 20 * k) / 4;
    // Adds a caption with its value beneath in column i of four and returns the value label, which
    // the reply fills later. At a width of 320 a column is 75 wide, so column 2 starts at 160.
    auto stat = [&](int i, const char* caption, const char* name) {
        auto title = VocabularyViews::label({10 * k + i * column, ringBottom, column, 16 * k}, "", 11 * k,
                                            ui::Color::rgb(130, 130, 130));
        title->setText(caption);
        auto value = VocabularyViews::label({10 * k + i * column, ringBottom + 16 * k, column, 22 * k}, name, 16 * k, kText);
        value->setAdjustsFontSizeToFitWidth(true);
        root->addSubview(title);
        root->addSubview(value);
        return value;
    };
    roundDays_ = stat(0, "练习天数", "roundDays");
    wordCount_ = stat(1, "词表单词", "wordCount");
    lastError_ = stat(2, "上轮错误率", "lastError");
    tenError_ = stat(3, "十轮错误率", "tenError");
    const double levelTop = ringBottom + 44 * k;
    auto roundTitle = VocabularyViews::label({10 * k, levelTop, 70 * k, 22 * k}, "", 14 * k, kText);
    roundTitle->setText("已练轮数");
    round_ = VocabularyViews::label({80 * k, levelTop, 60 * k, 22 * k}, "round", 16 * k, kPink);
    auto levelTitle = VocabularyViews::label({150 * k, levelTop, 70 * k, 22 * k}, "", 14 * k, kText);
    levelTitle->setText("我的水平");
    myLevel_ = VocabularyViews::label({220 * k, levelTop, 90 * k, 22 * k}, "myLevel", 16 * k, kPink);
    for (const auto& label : {roundTitle, round_, levelTitle, myLevel_}) root->addSubview(label);
    const auto widths = columnWidths();
    const double gridWidth = widths[0] + widths[1] + widths[2] + widths[3];
    // Centred, and tall enough for the header and the three record rows. At a width of 320 the
    // 290-wide grid starts at 15.
    grid_ = std::make_shared<ui::View>(ui::Rect{(w - gridWidth) / 2, levelTop + 30 * k, gridWidth, 4 * rowHeight()});
    grid_->setTag(kGridTag);
    grid_->setName("grid");
    root->addSubview(grid_);
    const double switchTop = grid_->frame().maxY() + 10 * k;
    auto voiceTitle = VocabularyViews::label({20 * k, switchTop, 120 * k, 31}, "", 15 * k, kText, ui::TextAlignment::Left);
    voiceTitle->setText("语音答题");
    yuyinSwitch_ = std::make_shared<ui::Switch>(ui::Rect{w - 20 * k - 51, switchTop, 51, 31});
    yuyinSwitch_->setName("yuyinSwitch");
    root->addSubview(voiceTitle);
    root->addSubview(yuyinSwitch_);
    // Margins of 20 * k and a gap of the same size leave two equal buttons: at a width of 320 each
    // is 130 wide, from 20 to 150 and from 170 to 300.
    const double half = (w - 60 * k) / 2, buttonTop = switchTop + 31 + 12 * k;
    reviewButton_ = VocabularyViews::button({20 * k, buttonTop, half, 44 * k}, "errorReview", "错词回顾",
                                            ui::Color::rgb(255, 152, 0), 16 * k);
    startButton_ = VocabularyViews::button({w / 2 + 10 * k, buttonTop, half, 44 * k}, "startStudy", "开始学习",
                                           ui::Color::rgb(67, 160, 71), 16 * k);
    root->addSubview(reviewButton_);
    root->addSubview(startButton_);
    setView(root);
}

// Stacks a full grey ring and the pink progress ring in ringHolder_, with the counts inside. The
// labels get tags because loadData finds them by tag and keeps no pointers to them.
void StartStudyViewController::buildRing(ui::View& root, double top)
{
    const bool tablet = ScreenHelpers::isTablet();
    const double side = tablet ? 200 : 95, line = tablet ? 15 : 6;
    const double w = root.bounds().size.width;
    ringHolder_ = std::make_shared<ui::View>(ui::Rect{(w - side) / 2, top, side, side});
    auto background = std::make_shared<CircularProgress>(ui::Rect{0, 0, side, side}, ui::Color::rgb(185, 195, 205), line,
                                                         "bgProgressStudy", 1.0);
    background->setUserInteractionEnabled(false);
    progress_ = std::make_shared<CircularProgress>(ui::Rect{0, 0, side, side}, kPink, line, "progress", 0.0);
    progress_->setUserInteractionEnabled(false);
    // The grey ring goes in first; in the other order its full circle would cover the progress.
    ringHolder_->addSubview(background);
    ringHolder_->addSubview(progress_);
    const double font = tablet ? 24 : 12;
    auto learnt = VocabularyViews::label({0, side * 0.22, side, font + 4}, "", font, kText);
    learnt->setText("已学");
    auto studied = VocabularyViews::label({0, side * 0.38, side, font * 2}, "studied", font * 1.7, kPink);
    studied->setTag(kStudiedTag);
    auto total = VocabularyViews::label({0, side * 0.62, side, font + 4}, "total", font, kText);
    total->setTag(kTotalTag);
    for (const auto& label : {learnt, studied, total}) ringHolder_->addSubview(label);
    const double radius = tablet ? 26 : 15;
    // The badge overlaps the ring's top right corner and reaches past ringHolder_, so it is placed
    // in root's coordinates and added to root. Its corner radius is half its height, which gives
    // round ends.
    auto badge = VocabularyViews::label({ringHolder_->frame().maxX() - radius, top - radius / 2, radius * 3, radius * 2},
                                        "percent", tablet ? 22 : 12, ui::Color::whiteColor());
    badge->setTag(kPercentTag);
    badge->setBackgroundColor(kPink);
    badge->layer().cornerRadius = radius;
    badge->setClipsToBounds(true);
    root.addSubview(ringHolder_);
    root.addSubview(badge);
}

void StartStudyViewController::viewDidLoad()
{
    setTitle("学习");
    BackButton::install(*this);
    startButton_->addTarget(ui::weakAction(self(), &StartStudyViewController::startStudyAction), ui::TouchUpInside);
    reviewButton_->addTarget(ui::weakAction(self(), &StartStudyViewController::errorReviewAction), ui::TouchUpInside);
    yuyinSwitch_->addTarget(ui::weakAction(self(), &StartStudyViewController::yuyinSwitchClick), ui::ValueChanged);
    bookTitle_->setText(info()->currentWordList);
    for (const auto& label : {roundDays_, wordCount_, lastError_, tenError_}) label->setAdjustsFontSizeToFitWidth(true);
    auto defaults = fnd::UserDefaults::standard();
    // Voice mode is on until the pupil has stored a choice, so the key's presence is tested before
    // its value.
    yuyinSwitch_->setOn(!defaults->contains(kVoiceModeKey) || defaults->boolean(kVoiceModeKey));
}

void StartStudyViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    // Registered before the request goes out, so that its reply finds this screen;
    // viewWillDisappear undoes it.
    RequestManager::sharedRequestManager()->addDelegate(self());
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("Loading");
    // Rows are only ever appended when a reply arrives, so without this each return to the screen
    // would add them below the old ones.
    resetGrid();
    RequestManager::sharedRequestManager()->getPractiseMess();
    // When learning is to continue, the completed mark and the old words are cleared before page 1
    // is requested again. The handlers here act on the progress request alone.
    if (info()->isContinueToLearn) {
        info()->setIsCompleted(false);
        info()->wordsArray.clear();
        RequestManager::sharedRequestManager()->loadStudyWordWithPage("1");
    }
}

void StartStudyViewController::viewWillDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

void StartStudyViewController::resetGrid()
{
    // Loops over a copy, because removing a cell changes the grid's own list of subviews.
    for (const auto& cell : std::vector<std::shared_ptr<ui::View>>(grid_->subviews())) cell->removeFromSuperview();
    appendGridRow(kHeader, true);
}

void StartStudyViewController::appendGridRow(const Row& row, bool header)
{
    const auto widths = columnWidths();
    // The row's position follows from the cells already present, four to a row: 0 cells give row
    // 0, 4 give row 1, 8 give row 2. The grid must therefore hold nothing but these cells.
    const double top = static_cast<double>(grid_->subviews().size() / 4) * rowHeight();
    double x = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        auto cell = VocabularyViews::label({x, top, widths[i], rowHeight()}, "", VocabularyViews::size(20, 11),
                                           header ? ui::Color::rgb(130, 130, 130) : kText);
        cell->setText(row[i]);
        cell->setNumberOfLines(2);
        cell->setAdjustsFontSizeToFitWidth(true);
        grid_->addSubview(cell);
        x += widths[i];
    }
}

// Reads the table back from the cells, in the order appendGridRow added them. The cast is
// unchecked and relies on each subview being a label; a group of fewer than four cells at the end
// would be left out.
std::vector<StartStudyViewController::Row> StartStudyViewController::gridRows() const
{
    std::vector<Row> rows;
    const auto& cells = grid_->subviews();
    for (std::size_t i = 0; i + 3 < cells.size(); i += 4) {
        Row row;
        for (std::size_t j = 0; j < 4; ++j) row[j] = static_cast<const ui::Label&>(*cells[i + j]).text();
        rows.push_back(row);
    }
    return rows;
}

void StartStudyViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeGetPractiseMess) return;
    const nlohmann::json& reply = VocabularyReply::first(result);
    // Both counts are set before StudyLevel::word and loadData use them below.
    totalNum_ = VocabularyReply::integer(reply, "wordsTotal");
    studiedNum_ = VocabularyReply::integer(reply, "studiedWord");
    roundDays_->setText(VocabularyReply::text(reply, "exerciseDay"));
    wordCount_->setText(VocabularyReply::text(reply, "bookCount"));
    lastError_->setText(VocabularyReply::text(reply, "lastErrorPercent") + "%");
    tenError_->setText(VocabularyReply::text(reply, "tenErrorPercent") + "%");
    info()->tenError = static_cast<float>(VocabularyReply::number(reply, "tenErrorPercent"));
    // contains comes first because a const json object must not be indexed with a missing key.
    // Anything but an array counts as no rounds.
    const nlohmann::json playTimes = reply.contains("playTimes") && reply["playTimes"].is_array() ? reply["playTimes"]
                                                                                               : nlohmann::json::array();
    // The round number comes from the last entry, while the table below takes the first three.
    round_->setText(playTimes.empty() ? std::string() : VocabularyReply::text(playTimes.back(), "time"));
    recordArray_.clear();
    for (std::size_t i = 0; i < 3; ++i) {
        if (i >= playTimes.size()) {
            // Missing rounds become blank rows, so a reply always yields three records: with one
            // round played, the table shows it and two empty rows.
            recordArray_.push_back({"", "", "", ""});
            continue;
        }
        const nlohmann::json& entry = playTimes[i];
        recordArray_.push_back({"第" + VocabularyReply::text(entry, "time") + "轮",
                                VocabularyReply::text(entry, "myError") + "%",
                                VocabularyReply::text(entry, "otherError") + "%", VocabularyReply::text(entry, "myOrder")});
    }
    myLevel_->setText(StudyLevel::word(playTimes, studiedNum_, totalNum_));
    loadData();
    hideHud();
}

void StartStudyViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeGetPractiseMess) return;
    hideHud();
    VocabularyViews::alert("获取词表学习进度失败", "取消");
    // Zero counts make loadData show an empty ring, "0" and "0%" in place of the figures from an
    // earlier reply.
    totalNum_ = 0;
    studiedNum_ = 0;
    loadData();
}

// Draws the counts and recordArray_. It appends rows without clearing, so it relies on resetGrid
// having run since the last call.
void StartStudyViewController::loadData()
{
    // The casts keep the fraction, which integer division would cut to 0 until the list is
    // finished; a total of 0 is caught before dividing.
    progress_->setStrokeEnd(totalNum_ == 0 ? 0 : static_cast<double>(studiedNum_) / static_cast<double>(totalNum_));
    auto text = [this](int tag, std::string value) {
        // A tag that is not found, or that belongs to another kind of view, is skipped.
        if (auto* label = dynamic_cast<ui::Label*>(view().viewWithTag(tag))) label->setText(std::move(value));
    };
    text(kStudiedTag, std::to_string(studiedNum_));
    text(kTotalTag, "总:" + std::to_string(totalNum_));
    // Multiplies before dividing and drops the remainder: 50 of 120 gives 5000 / 120, shown as
    // 41%.
    text(kPercentTag, std::to_string(totalNum_ == 0 ? 0 : studiedNum_ * 100 / totalNum_) + "%");
    for (const Row& row : recordArray_) appendGridRow(row, false);
}

// Called on success and on failure alike; dropping the pointer makes a second call do nothing.
void StartStudyViewController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

// Stores the choice at once under the key viewDidLoad reads, so it also holds for the next time
// the screen is built.
void StartStudyViewController::yuyinSwitchClick()
{
    auto defaults = fnd::UserDefaults::standard();
    defaults->setValue(kVoiceModeKey, yuyinSwitch_->isOn());
    defaults->synchronize();
}

void StartStudyViewController::startStudyAction()
{
    // The old words are cleared before the request, so that the new round does not start on words
    // left from the last one.
    info()->wordsArray.clear();
    RequestManager::sharedRequestManager()->loadStudyWordWithPage("1");
    auto round = std::make_shared<StudyWordsController>();
    // The mode is taken from the switch itself and set before the round's screen is pushed.
    round->setIsVoiceMode(yuyinSwitch_->isOn());
    VocabularyViews::push(*this, round);
}

void StartStudyViewController::errorReviewAction()
{
    VocabularyViews::push(*this, std::make_shared<ErrorReviewViewController>());
}
