/*
 * Runs a homework screen with three lists behind one segment control: website homework, phone
 * homework and the user's own scores. showType_ names the list in view, and the show...Tab methods
 * set it before they size the table, reload it or ask the server. Requests go to the shared
 * RequestManager, whose answers return through requestTypeDidFinish or
 * requestTypeDidFailWithError, replace the list they belong to and reload the table. That works
 * only between viewWillAppear and viewWillDisappear, while the screen is registered as a delegate.
 * Alerts carry a tag that leads their answer back to the tapped row, and results_ is a copy of the
 * stored list, so changes are made to both.
 */
#include "practice/ResultViewController.h"

#include "core/BackButton.h"
#include "core/ScreenHelpers.h"
#include "cardscan/screens/scanViewController.h"
#include "core/AppInfo.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/ReplyValue.h"
#include "core/Result.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/services/Analytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"
#include "practice/HomeworkScreens.h"
#include "practice/HubRows.h"
#include "practice/HubViews.h"
#include "listening/ResultAlertView.h"
#include "practice/ResultFiles.h"
#include "practice/ResultRows.h"
#include "practice/ResultUploads.h"
#include "shell/HomeNotifications.h"
#include "shell/LessonsViewController.h"
#include "shell/MainBookListViewController.h"

#include <algorithm>

namespace {

const char* const kLogTag = "ResultViewController";
const char* const kNotDownloaded = "老师布置作业的相应课程没有下载,请到课程列表下载相应课程后再进行练习!";
// What may have gone wrong when the homework's book is not on this device.
const char* const kJumpFailureCauses =
    "\n可能的原因:\n1. 这本课本还没有添加到本机的书架上;\n2. 学校的课本数据还没有同步完成。\n"
    "请先在课本列表中添加这本课本；如果仍然不能打开，请联系客服。";

std::shared_ptr<RequestManager> requests() { return RequestManager::sharedRequestManager(); }

// Where the list starts, under the segment control, and the band at the screen's foot that holds the page
// buttons of phone homework.
double listTop() { return ScreenHelpers::isTablet() ? 116 : 90; }
// Height of the foot band: loadView takes it off the table and centres the page buttons in it. On
// a phone 44 leaves a 30-point button with 7 above and below; on a tablet 80 leaves 50 with 15 on
// each side.
double pageBand() { return ScreenHelpers::isTablet() ? 80 : 44; }

std::shared_ptr<ui::Button> makeButton(ui::Rect frame, int tag, const std::string& name)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setTag(tag);
    button->setName(name);
    return button;
}

} // namespace

ResultViewController::ResultViewController()
    : ui::ViewController(ui::LayoutRegistry::variant("ResultViewController", "_iPad", "_5", "")),
      uploads_(std::make_unique<practice::ResultUploads>(*this)), rows_(std::make_unique<practice::ResultRows>(*this))
{
    // The observer captures the bare this, so it must not outlive the screen; the destructor
    // removes it. The notice has to arrive before viewDidLoad to matter for the first tab, because
    // otherHomeworType_ is read there and in createUI.
    noticeToken_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kOtherHomeworkNoti, nullptr,
        [this](const fnd::Notification& notice) {
            if (notice.userInfo.is_object())
                otherHomeworType_ = ReplyValue::text(notice.userInfo, "showType");
        });
}

// Tab 1 opens phone homework, 2 the scores, and any other number website homework. This
// constructor registers no observer, so otherHomeworType_ is not filled from a notice here.
ResultViewController::ResultViewController(int tab)
    : ui::ViewController(ui::LayoutRegistry::variant("ResultViewController", "_iPad", "", "")),
      showType_(tab == 1 ? PhoneHomework : tab == 2 ? MyScores : WebsiteHomework),
      uploads_(std::make_unique<practice::ResultUploads>(*this)), rows_(std::make_unique<practice::ResultRows>(*this))
{
}

ResultViewController::~ResultViewController()
{
    // Needed because the handler registered by the default constructor holds a bare pointer to
    // this object.
    fnd::NotificationCenter::defaultCenter().removeObserver(noticeToken_);
}

std::shared_ptr<ResultViewController> ResultViewController::self()
{
    return std::static_pointer_cast<ResultViewController>(shared_from_this());
}

// These accessors call view() first, through the comma operator, because the members they
// dereference are filled in by loadView and createUI and are null until then.
ui::TableView& ResultViewController::tableView() { return view(), *table_; }
ui::SegmentedControl& ResultViewController::segmentControl() { return view(), *segment_; }
ui::Button& ResultViewController::homeWorkButton() { return view(), *homeWorkButton_; }
ui::Button& ResultViewController::myScoreButton() { return view(), *myScoreButton_; }
ui::Button& ResultViewController::computerHomeworkButton() { return view(), *computerHomeworkButton_; }
ui::Button& ResultViewController::refreshButton() { return view(), *refreshButton_; }
ui::Button& ResultViewController::prevPageButton() { return view(), *prevPageButton_; }
ui::Button& ResultViewController::nextPageButton() { return view(), *nextPageButton_; }
ui::ActivityIndicatorView& ResultViewController::activityView() { return view(), *activityView_; }

// ---------------------------------------------------------------------------------------------- views

void ResultViewController::loadView()
{
    // Frames are worked out from the full screen size. On a 320 by 568 screen the table starts at
    // 90 and is 568 - 90 - 44 = 434 high; fitListToTab later corrects this to the real view
    // bounds.
    const ui::Size screen = ui::Device::current().screenSize();
    const bool pad = ScreenHelpers::isTablet();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    const double top = listTop(), bottom = pageBand();
    homeworkBGView_ = std::make_shared<ui::ImageView>(ui::Rect{0, top, screen.width, screen.height - top});
    homeworkBGView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top - bottom});
    const double tabWidth = screen.width / 3;
    homeWorkButton_ = makeButton({tabWidth, 0, tabWidth, top - 10}, 1, "homeWorkButton");
    myScoreButton_ = makeButton({2 * tabWidth, 0, tabWidth, top - 10}, 2, "myScoreButton");
    computerHomeworkButton_ = makeButton({0, 0, tabWidth, top - 10}, 3, "computerHomeworkButton");
    const double side = pad ? 50 : 30;
    // Above the segment control's right end.
    refreshButton_ = makeButton({screen.width - side - (pad ? 34 : 10), pad ? 5 : 10, side, side}, 0, "refreshButton");
    const double pageWidth = pad ? 160 : 80, pageY = screen.height - bottom + (pad ? 15 : 7);
    prevPageButton_ = makeButton({10, pageY, pageWidth, bottom - (pad ? 30 : 14)}, 0, "prevPageButton");
    prevPageButton_->setTitle("上一个作业");
    nextPageButton_ = makeButton({screen.width - pageWidth - 10, pageY, pageWidth, bottom - (pad ? 30 : 14)}, 0,
                                 "nextPageButton");
    nextPageButton_->setTitle("下一个作业");
    // Both page buttons start hidden; showPageButtons reveals the first one once there are at
    // least two homeworks to page through.
    for (ui::Button* page : {prevPageButton_.get(), nextPageButton_.get()}) {
        page->setTitleColor(HubViews::titleBlue());
        page->titleLabel().setFont(ui::Font::system(pad ? 22 : 14)); // "上一个作业" whole on its button
        page->setHidden(true);
        page->setAutoresizingMask(ui::FlexibleTopMargin); // the page band stays above the bottom under a bar
    }
    homeworkBGView_->setAutoresizingMask(ui::FlexibleHeight);
    table_->setAutoresizingMask(ui::FlexibleHeight);
    activityView_ = std::make_shared<ui::ActivityIndicatorView>();
    activityView_->color = ui::Color::white(0.67);
    activityView_->setCenter({screen.width / 2, screen.height / 2});
    // The order of this list is the stacking order: the grey background goes in first so that it
    // stays behind the table, and the spinner last so that it is drawn over everything else.
    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             homeworkBGView_, table_, homeWorkButton_, myScoreButton_, computerHomeworkButton_, refreshButton_,
             prevPageButton_, nextPageButton_, activityView_})
        root->addSubview(view);
    // The segment control is the switch in view; the tab buttons only carry the tab pictures.
    for (ui::Button* tab : {homeWorkButton_.get(), myScoreButton_.get(), computerHomeworkButton_.get()})
        tab->setHidden(true);
    setView(root);
}

void ResultViewController::viewDidLoad()
{
    setTitle("作业");
    auto weak = std::weak_ptr<ResultViewController>(self());
    BackButton::install(*this, ui::weakAction(self(), &ResultViewController::backAction));
    refreshButton_->addTarget(ui::weakAction(self(), &ResultViewController::refreshAction), ui::TouchUpInside);
    prevPageButton_->addTarget(ui::weakAction(self(), &ResultViewController::prevPageAction), ui::TouchUpInside);
    nextPageButton_->addTarget(ui::weakAction(self(), &ResultViewController::nextPageAction), ui::TouchUpInside);
    for (ui::Button* tab : {homeWorkButton_.get(), myScoreButton_.get(), computerHomeworkButton_.get()})
        tab->addTarget([weak](ui::Control& sender) {
            if (auto screen = weak.lock()) screen->switchWorkAction(&sender);
        }, ui::TouchUpInside);
    table_->setDataSource(self());
    table_->setDelegate(self());
    // Comes last because createUI selects a tab or starts a refresh at once, which needs the
    // table's data source and the buttons' actions in place. Type "1" from the notice selects
    // segment 0, website homework; anything else selects segment 1, phone homework.
    createUI(otherHomeworType_ == "1" ? 0 : 1);
}

// Finishes the set-up that depends on showType_: swipes, the segment control and the first load.
// It must run once only, since each call would add another segment control and more gesture
// recognizers.
void ResultViewController::createUI(int segmentIndex)
{
    auto weak = std::weak_ptr<ResultViewController>(self());
    // The paging swipes are installed only when the screen starts on phone homework. They stay on
    // the table after a change of tab, which is why the swipe handlers test showType_ again.
    if (showType_ == PhoneHomework) {
        showTabPictures(false);
        table_->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
            ui::SwipeGestureRecognizer::Direction::Right, [weak](ui::GestureRecognizer& swipe) {
                auto screen = weak.lock();
                if (screen && swipe.state() == ui::GestureRecognizer::State::Ended) screen->onSwipeFromLeft();
            }));
        table_->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
            ui::SwipeGestureRecognizer::Direction::Left, [weak](ui::GestureRecognizer& swipe) {
                auto screen = weak.lock();
                if (screen && swipe.state() == ui::GestureRecognizer::State::Ended) screen->onSwipeFromRight();
            }));
    }
    // Number of website homeworks to ask for; getMoreOtherHomework raises it by three at a time.
    moreNum_ = 3;
    const bool pad = ScreenHelpers::isTablet();
    segment_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"电脑作业", "手机作业", "我的成绩"},
                                                      pad ? ui::Rect{34, 60, 700, 46} : ui::Rect{10, 51, 300, 30});
    segment_->tintColor = ui::Color::rgb(0, 122, 255);
    segment_->setSelectedSegmentIndex(segmentIndex);
    segment_->setName("segmentControl");
    segment_->addTarget([weak](ui::Control& control) {
        if (auto screen = weak.lock())
            screen->segmentViewSelectIndex(static_cast<ui::SegmentedControl&>(control).selectedSegmentIndex());
    }, ui::ValueChanged);
    view().addSubview(segment_);
    // Choosing the website tab sends its own requests, so refreshAction, which asks for phone
    // homework, is run only in the other case.
    if (otherHomeworType_ == "1") {
        segmentViewSelectIndex(0);
        showType_ = WebsiteHomework;
    } else {
        refreshAction();
    }
}

// Picks each tab's picture from showType_, so callers set showType_ first. On a tablet the website
// tab has the same picture whether chosen or not, and it goes in as a background image, unlike the
// other two.
void ResultViewController::showTabPictures(bool fromSegment)
{
    if (fromSegment && ScreenHelpers::isTablet() && showType_ == PhoneHomework) return;
    const bool pad = ScreenHelpers::isTablet();
    auto picture = [pad](std::string name) { return HubViews::picture(name + (pad ? "_iPad.png" : ".png")); };
    homeWorkButton_->setImage(picture(showType_ == PhoneHomework ? "PhoneWork1" : "PhoneWork2"));
    myScoreButton_->setImage(picture(showType_ == MyScores ? "MyScore1" : "MyScore2"));
    computerHomeworkButton_->setBackgroundImage(
        picture(showType_ == WebsiteHomework && !pad ? "PcWork1" : "PcWork2"));
    // The refresh button shows its picture on both devices: without one it could not be seen.
    if (showType_ != MyScores) refreshButton_->setImage(picture("Refresh"));
}

// Refreshes the copy of the stored results each time the screen comes back, since other screens
// may have added to them. The delegate is registered before the requests are sent, so that their
// answers can reach this screen.
void ResultViewController::viewWillAppear(bool)
{
    results_.clear();
    if (auto* stored = storedResults()) results_ = *stored;
    // Lets the reminder about unsent scores show once more for this appearance; showScoresTab sets
    // the flag when it shows it.
    unsentAlertShown_ = false;
    requests()->addDelegate(self());
    table_->reloadData();
    services::Analytics::current().beginLogPage(kPageName);
    requests()->getExamList(3);
    // A test sent while the hub was covered has a score by now.
    if (showType_ == MyScores) askScores();
}

void ResultViewController::viewWillDisappear(bool)
{
    table_->hideActions();
    services::Analytics::current().endLogPage(kPageName);
    // Pairs with addDelegate in viewWillAppear. From here on, answers are not delivered to this
    // screen; the next appearance reads the stored results afresh.
    requests()->removeDelegate(self());
}

// Gives a pointer into the data source's map, or null when the current user has no entry. It uses
// find so that looking does not create an empty entry. Use the pointer at once and do not keep it,
// because the entry may go and the current user may change.
std::vector<std::shared_ptr<Result>>* ResultViewController::storedResults() const
{
    auto data = DataSource::sharedDataSource();
    auto found = data->userResults.find(data->userKey());
    return found == data->userResults.end() ? nullptr : &found->second;
}

// Swaps one result for another in both the shown copy and the stored list. The match is by pointer
// identity, not content, and the position is kept, so the rows do not move. Where the old result
// is not found, nothing changes.
void ResultViewController::replaceResult(const std::shared_ptr<Result>& result, const std::shared_ptr<Result>& uploaded)
{
    std::replace(results_.begin(), results_.end(), result, uploaded);
    if (auto* stored = storedResults()) std::replace(stored->begin(), stored->end(), result, uploaded);
}

// Tells whether an answer concerns a result of this list, by pointer identity; null gives false.
// The reply handlers use it to pass over uploads that belong elsewhere.
bool ResultViewController::holds(const std::shared_ptr<Result>& result) const
{
    return result && std::find(results_.begin(), results_.end(), result) != results_.end();
}

void ResultViewController::reload() { table_->reloadData(); }

// Undoes the waiting state that refreshAction sets up, a hidden table and a running spinner.
void ResultViewController::showList()
{
    activityView_->stopAnimating();
    table_->setHidden(false);
}

void ResultViewController::showPageButtons()
{
    // With fewer than two homeworks there is nothing to page to. The test of showType_ matters
    // because a homework answer can arrive after the user has moved to another tab.
    prevPageButton_->setHidden(!(showType_ == PhoneHomework && homeworkInfos_.size() >= 2));
    nextPageButton_->setHidden(true);
}

// The footer is the website tab's "load more" button; the other tabs hide it rather than remove
// it, and showWebsiteTab puts a new one in.
void ResultViewController::hideFooter()
{
    if (ui::View* footer = table_->tableFooterView()) footer->setHidden(true);
}

void ResultViewController::fitListToTab()
{
    // Only phone homework pages with the buttons of the foot band; the other tabs' lists reach the screen's foot.
    const ui::Rect bounds = view().bounds();
    const double foot = showType_ == PhoneHomework ? pageBand() : 0;
    // Reads the view's current bounds, not the screen size, so that a bar that shortens the view
    // is allowed for. With bounds 568 high on a phone, phone homework gets 434 and the other tabs
    // 478. showType_ must already hold the new tab.
    table_->setFrame({0, listTop(), bounds.width(), bounds.height() - listTop() - foot});
}

// ---------------------------------------------------------------------------------------------- actions

void ResultViewController::backAction()
{
    // Posted before the pop, while the screen is certainly still alive, since it passes itself as
    // the sender. The count of 0 clears the unread number for those who listen.
    fnd::NotificationCenter::defaultCenter().post(HomeNotifications::kUnreadHomeworkCount, this,
                                                  {{HomeNotifications::kUnreadCountKey, 0}});
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Goes back to the first homework and asks the server for the phone homework list, whichever tab
// is in view. The table stays hidden behind the spinner until showList is called on the answer.
void ResultViewController::refreshAction()
{
    currentRecord_ = 0;
    table_->setHidden(true);
    homeworkBGView_->setHidden(false);
    refreshButton_->setHidden(false);
    activityView_->startAnimating();
    requests()->getHomework();
}

// Segment positions differ from the tab buttons' tags: here 0 is website, 1 phone and 2 scores,
// while switchWorkAction uses 3, 1 and 2 for the same tabs.
void ResultViewController::segmentViewSelectIndex(int index)
{
    if (index == 0) showWebsiteTab(true);
    else if (index == 1) showPhoneTab(true);
    else showScoresTab(true, false);
}

void ResultViewController::switchWorkAction(ui::View* sender)
{
    // A missing sender counts as the score tab, and showScoresTab is told so, which makes it set
    // the tab up again even if it is already chosen.
    const int tag = sender ? sender->tag() : 2;
    if (tag == 1) showPhoneTab(false);
    else if (tag == 2) showScoresTab(false, sender == nullptr);
    else showWebsiteTab(false);
}

// Builds a new footer button, asks for the list again and meanwhile reloads the table with the
// homeworks already held. moreNum_ is not reset, so a list the user has lengthened keeps its
// length on coming back.
void ResultViewController::showWebsiteTab(bool fromSegment)
{
    prevPageButton_->setHidden(true);
    nextPageButton_->setHidden(true);
    if (fromSegment) refreshButton_->setHidden(false);
    const bool pad = ScreenHelpers::isTablet();
    moreBtn_ = std::make_shared<ui::Button>(pad ? ui::Rect{0, 20, 200, 48} : ui::Rect{0, 10, 100, 24});
    moreBtn_->setTitle("点击加载更多");
    moreBtn_->setTitleColor(ui::Color::black());
    // On a tablet's larger footer its title is as large for its size as on a phone.
    if (pad) moreBtn_->titleLabel().setFont(ui::KitTypeSizes::sheetButton(false));
    moreBtn_->setBackgroundColor(ui::Color::clear());
    moreBtn_->setName("moreButton");
    auto weak = std::weak_ptr<ResultViewController>(self());
    moreBtn_->addTarget([weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->getMoreOtherHomework();
    }, ui::TouchUpInside);
    table_->setTableFooterView(moreBtn_);
    moreBtn_->setHidden(false);
    requests()->getOtherHomework(moreNum_);
    if (fromSegment) requests()->getExamList(3);
    if (showType_ != WebsiteHomework) {
        showType_ = WebsiteHomework;
        showTabPictures(fromSegment);
    }
    // Must follow the change of showType_, which decides whether the foot band is left free.
    fitListToTab();
    reload();
}

void ResultViewController::showPhoneTab(bool fromSegment)
{
    if (showType_ != PhoneHomework) {
        showType_ = PhoneHomework;
        if (!fromSegment || !ScreenHelpers::isTablet()) showTabPictures(false);
        // Homework already fetched is shown again without a request; only an empty list goes to
        // the server, through refreshAction.
        if (!homeworkInfos_.empty()) {
            refreshButton_->setHidden(false);
            homeworkBGView_->setHidden(false);
            showPageButtons();
            reload();
        } else {
            refreshAction();
        }
    }
    fitListToTab();
    hideFooter();
}

// Shows the stored results at once and, when chosen from the segment control, also asks for fresh
// scores, which are drawn when requestTypeDidFinish reloads the table. An earlier refresh may have
// left the table hidden and the spinner running, so showList is called here too.
void ResultViewController::showScoresTab(bool fromSegment, bool withoutSender)
{
    if (showType_ != MyScores || withoutSender) {
        showType_ = MyScores;
        showTabPictures(fromSegment);
    }
    if (fromSegment) {
        askScores();
        isEditStyleDelete_ = false;
    }
    refreshButton_->setHidden(true);
    prevPageButton_->setHidden(true);
    nextPageButton_->setHidden(true);
    fitListToTab();
    showList();
    reload();
    const bool allUploaded =
        std::all_of(results_.begin(), results_.end(), [](const auto& result) { return result->isResultUpload; });
    // The exchange runs only when some result is unsent, so the flag is not used up by a visit
    // with nothing to report. An empty list counts as all uploaded and gives no alert.
    if (!allUploaded && !std::exchange(unsentAlertShown_, true))
        ScreenHelpers::showAlert("提示", "成绩尚未全部上传，请点课程右边的按钮，在弹出界面点上传按钮上传！", "确定", {}, 0, self());
    hideFooter();
}

// Joins the score ids that are 1 or more with commas: "12", "0" and "15" give "12,15". The raised
// scoreRequests_ travels with the request and returns with its answer, so an answer to an older
// request can be told apart and dropped.
void ResultViewController::askScores()
{
    std::string ids;
    for (const auto& result : results_)
        if (ReplyValue::integerOfText(result->ycscoreId) >= 1) ids += (ids.empty() ? "" : ",") + result->ycscoreId;
    requests()->getExamTestScore(ids, nlohmann::json(++scoreRequests_));
}

void ResultViewController::getMoreOtherHomework()
{
    if (moreBtn_) moreBtn_->setTitle("点击加载更多");
    // The number is a total, not a page: after 3 the request is for 6, then 9, and the answer
    // replaces the whole list. So the shorter list stays in view until the longer one arrives.
    moreNum_ += 3;
    requests()->getOtherHomework(moreNum_);
}

void ResultViewController::showMoreLesson(ui::View& sender)
{
    // The button's tag is its section. A negative tag turns into a huge unsigned number and fails
    // the range check below, so it needs no test of its own.
    const auto section = static_cast<std::size_t>(sender.tag());
    if (section < homeworkInfos_.size()) homeworkInfos_[section]->isShowMore = true;
    reload();
}

// "Previous" moves up the list, towards a higher index. With three homeworks at record 0, one
// press gives 1 and shows the "next" button; another gives 2, the last, and hides this one. The
// limit is checked here as well as by hiding the button, because a swipe calls this directly.
void ResultViewController::prevPageAction()
{
    const int last = static_cast<int>(homeworkInfos_.size()) - 1;
    if (currentRecord_ < last) ++currentRecord_;
    if (currentRecord_ >= last) prevPageButton_->setHidden(true);
    nextPageButton_->setHidden(false);
    reload();
}

// The mirror of prevPageAction: it moves down to index 0, where the "next" button is hidden. The
// check against 0 also stops a swipe from going below the first record.
void ResultViewController::nextPageAction()
{
    if (currentRecord_ > 0) --currentRecord_;
    if (currentRecord_ == 0) nextPageButton_->setHidden(true);
    prevPageButton_->setHidden(false);
    reload();
}

// A finger moving right pages like the "previous" button. On the other tabs the swipe pages
// nothing and just keeps both page buttons hidden.
void ResultViewController::onSwipeFromLeft()
{
    if (showType_ == PhoneHomework) prevPageAction();
    else prevPageButton_->setHidden(true), nextPageButton_->setHidden(true);
}

void ResultViewController::onSwipeFromRight()
{
    if (showType_ == PhoneHomework) nextPageAction();
    else prevPageButton_->setHidden(true), nextPageButton_->setHidden(true);
}

// ---------------------------------------------------------------------------------------------- rows

int ResultViewController::numberOfSections(ui::TableView& table)
{
    return rows_->numberOfSections(table);
}

int ResultViewController::numberOfRows(ui::TableView& table, int section)
{
    return rows_->numberOfRows(table, section);
}

std::optional<double> ResultViewController::heightForRow(ui::TableView& table, ui::IndexPath path)
{
    return rows_->heightForRow(table, path);
}

std::shared_ptr<ui::TableViewCell> ResultViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    return rows_->cellForRow(table, path);
}

// ---------------------------------------------------------------------------------------------- taps

void ResultViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    if (showType_ == PhoneHomework) {
        // Row 0 of a phone homework section is not a lesson, so lesson indexes are one less than
        // the row: row 3 is lesson 2.
        if (!homeworkInfos_.empty() && path.row > 0) tapLesson(path.section, path.row - 1);
    } else if (showType_ == WebsiteHomework) {
        if (!otherHomeworkInfos_.empty()) tapWebsiteHomework(path.row);
    } else if (!results_.empty()) {
        tapResult(path.row);
    }
    table.deselectRow(path, true);
}

// Has three outcomes: a book missing from the shelf brings an alert, a book without its lessons is
// fetched first and the tap is finished in bookInfoArrived, and otherwise decideLesson acts at
// once.
void ResultViewController::tapLesson(int section, int lesson)
{
    // Remembered because the alerts carry only the lesson's index in their tag; homeworkLesson
    // takes the homework from here when the answer comes.
    currentRecord_ = section;
    const LessonInfo& info = *homeworkInfos_[static_cast<std::size_t>(section)]->lessonInfo->at(static_cast<std::size_t>(lesson));
    auto data = DataSource::sharedDataSource();
    const auto found = data->userBooks.find(DataSource::bookKey(info.bookId));
    // A key may be present with a null book, and that counts as not on this device.
    if (found == data->userBooks.end() || !found->second) {
        ScreenHelpers::showAlert("提示", std::string(kNotDownloaded) + kJumpFailureCauses, "取消", {"确定"}, kNotReadyAlertTag + lesson, self());
        return;
    }
    if (found->second->lessons.empty()) {
        currentRowIndex_ = lesson;
        // Marks the tap as unfinished, with its lesson in currentRowIndex_. The answer or the
        // failure of this request clears it, and without it an arriving book would be ignored.
        waitingForLessons_ = true;
        requests()->getBookInfo(found->second);
        return;
    }
    decideLesson(found->second, info, lesson, true);
}

// The first lesson with the wanted id decides: a ready one offers the choice of exercise, another
// one the alert that it is not downloaded. pushListWhenMissing covers a book that lacks the
// lesson: a direct tap opens the book's lesson list, while a tap finished after a fetch does
// nothing.
void ResultViewController::decideLesson(const std::shared_ptr<Book>& book, const LessonInfo& info, int lesson,
                                        bool pushListWhenMissing)
{
    for (const auto& candidate : book->lessons) {
        if (candidate->lessonId != info.lessonId) continue;
        if (candidate->status == Lesson::kStatusReady)
            ScreenHelpers::showAlert("提示", "请选择去做跟读练习还是听写练习?", "取消", {"跟读", "听写"}, kChoiceAlertTag + lesson, self());
        else
            ScreenHelpers::showAlert("提示", kNotDownloaded, "取消", {"确定"}, kNotReadyAlertTag + lesson, self());
        return;
    }
    if (pushListWhenMissing)
        if (auto* navigation = navigationController())
            navigation->pushViewController(std::make_shared<LessonsViewController>(book), true);
}

// Finishes a tap that tapLesson left waiting; books that arrive when no tap waits are ignored.
void ResultViewController::bookInfoArrived(const std::shared_ptr<Book>& book)
{
    if (!waitingForLessons_ || !book) return;
    waitingForLessons_ = false;
    const auto record = static_cast<std::size_t>(currentRecord_);
    // The homework list may have been replaced while the book was on its way, so the remembered
    // indexes are checked again before use.
    if (record >= homeworkInfos_.size() || currentRowIndex_ >= static_cast<int>(homeworkInfos_[record]->lessonCount()))
        return;
    decideLesson(book, *homeworkInfos_[record]->lessonInfo->at(static_cast<std::size_t>(currentRowIndex_)),
                 currentRowIndex_, false);
}

// Finds the book and lesson for an index in the current homework. An index outside the list gives
// a pair of nulls; callers must also allow for a book without its lesson.
std::pair<std::shared_ptr<Book>, std::shared_ptr<Lesson>> ResultViewController::homeworkLesson(int lesson) const
{
    const auto record = static_cast<std::size_t>(currentRecord_);
    if (record >= homeworkInfos_.size() || lesson < 0 || lesson >= static_cast<int>(homeworkInfos_[record]->lessonCount()))
        return {};
    return practice::HomeworkScreens::shelfLesson(*homeworkInfos_[record]->lessonInfo->at(static_cast<std::size_t>(lesson)));
}

// Undoes the tag made in tapLesson and decideLesson: kChoiceAlertTag + 2 means lesson 2 of the
// choice alert. This relies on the choice tags lying above the not-ready tags.
void ResultViewController::openLesson(int tag, int button)
{
    const bool choice = tag >= kChoiceAlertTag;
    const auto [book, lesson] = homeworkLesson(tag - (choice ? kChoiceAlertTag : kNotReadyAlertTag));
    auto* navigation = navigationController();
    if (!book || !navigation) return;
    if (!choice) {
        navigation->pushViewController(
            std::make_shared<LessonsViewController>(book, lesson ? static_cast<int>(lesson->lessonIndexID) : -1), true);
        return;
    }
    // Button 1 is "跟读" and button 2 "听写", in the order the alert lists them, so the last argument
    // is true for reading along.
    if (lesson) practice::HomeworkScreens::openLesson(*navigation, book, lesson, button == 1);
}

void ResultViewController::tapWebsiteHomework(int row)
{
    currentRowIndex_ = row;
    // Keeps a shared hold on the homework itself, so the alert's answer still finds it if a new
    // list has replaced otherHomeworkInfos_ by then.
    tappedHomework_ = otherHomeworkInfos_[static_cast<std::size_t>(row)];
    const OtherHomeworkInfo& homework = *tappedHomework_;
    // Types "1" and "2" are test papers, which must be downloaded first, and "3" is listening; a
    // tap on any other type opens nothing.
    if (homework.worktype == "1" || homework.worktype == "2") {
        if (practice::HomeworkScreens::paperDownloaded(homework))
            practice::HomeworkScreens::openPaperList(navigationController(), homework, "Result_loaded");
        else
            ScreenHelpers::showAlert("提示", "试卷尚未下载,请到测试试卷列表下载相应的试卷后进行测试。", "取消", {"确定"}, kPaperAlertTag, self());
    } else if (homework.worktype == "3") {
        if (auto* navigation = navigationController()) practice::HomeworkScreens::openListening(*navigation, homework);
    }
}

void ResultViewController::uploadAnswers(ui::View& sender)
{
    // The button's tag is kAnswerButtonTag plus the row. A smaller tag becomes a huge unsigned
    // number and is turned away by the range check.
    const auto row = static_cast<std::size_t>(sender.tag() - kAnswerButtonTag);
    if (row >= otherHomeworkInfos_.size()) return;
    // The pointer is copied before the probe because its answer comes in a callback, and the list
    // may have changed by then.
    std::shared_ptr<OtherHomeworkInfo> homework = otherHomeworkInfos_[row];
    auto weak = std::weak_ptr<ResultViewController>(self());
    net::Reachability::probe(fnd::Configuration::shared()->string("servers.probeHost"), [weak, homework](bool reachable) {
        auto screen = weak.lock();
        // The user may have left while the probe ran. The weak pointer covers a screen that is
        // gone, and isVisible one that is covered, where pushing the scanner would be out of
        // place.
        if (!screen || !screen->isVisible()) return;
        if (!reachable) {
            ScreenHelpers::showAlert("提示", "网络连接失败，请检查网络。", "确定", {}, 0, screen);
            return;
        }
        auto scan = std::make_shared<scanViewController>();
        scan->setScanOtherHome(homework);
        if (auto* navigation = screen->navigationController()) navigation->pushViewController(scan, true);
    });
}

// What a tap shows depends on the kind of result: listening types offer an upload only if
// something is still unsent, recitations show pass or fail in an alert, and the rest open a
// report.
void ResultViewController::tapResult(int row)
{
    currentRowIndex_ = row;
    tappedResult_ = results_[static_cast<std::size_t>(row)];
    const Result& result = *tappedResult_;
    if (result.resultType >= Result::ListeningReport) {
        if (!result.isResultUpload)
            ScreenHelpers::showAlert("提示", result.isScoreResultUpload ? "声音上传失败" : "重新上传成绩", "取消", {"上传"}, kUploadAlertTag, self());
    } else if (result.readMode == Result::kRecitationMode) {
        const std::string verdict = result.totalScore == Result::kRecitationPassed ? "背诵通过" : "背诵不过";
        if (result.isResultUpload)
            ScreenHelpers::showAlert("结果", verdict, "确定", {}, kRecitationAlertTag, self());
        else
            ScreenHelpers::showAlert("结果", verdict, "取消", {"上传成绩"}, kRecitationAlertTag, self());
    } else {
        showReport(tappedResult_);
    }
}

void ResultViewController::showReport(const std::shared_ptr<Result>& result)
{
    auto* navigation = navigationController();
    if (!navigation) return;
    resultAlertView_ = std::make_shared<ResultAlertView>(result, false);
    resultAlertView_->setDelegate(self());
    // Shown in the navigation controller's view, not in this screen's own, which is why nothing is
    // shown without a navigation controller.
    resultAlertView_->showInView(navigation->view());
    resultAlertView_->progressLabel().setText(HubRows::uploadState(*result));
}

void ResultViewController::resultAlertViewDidPressButtonTag(ResultAlertView& view, int tag)
{
    if (tag == ResultAlertView::kMoreTag || tag == ResultAlertView::kCloseTag) {
        view.dismiss();
        // This may free the report, so the view parameter must not be used afterwards; only the
        // tag, a plain number, is read below.
        resultAlertView_.reset();
        if (tag == ResultAlertView::kMoreTag)
            if (auto* navigation = navigationController())
                navigation->pushViewController(std::make_shared<MainBookListViewController>(), true);
        return;
    }
    if (tag != ResultAlertView::kUploadAgainTag) return;
    std::shared_ptr<Result> result = view.result();
    view.progressLabel().setText(ResultAlertView::uploadStateText(ResultAlertView::UploadState::Started));
    auto transfers = CoreServices::transferCenter();
    // When the score is already on the server, only the recording is sent. Dictation and listening
    // reports are left out of that shortcut and go through upLoadResult, as does a result whose
    // score has not arrived.
    if (result->resultType != Result::Dictation && result->resultType != Result::ListeningReport &&
        result->isScoreResultUpload)
        transfers->uploadMP3(result);
    else
        transfers->upLoadResult(result);
}

// ---------------------------------------------------------------------------------------------- alerts

void ResultViewController::alertClickedButton(ui::AlertView& alertView, int index)
{
    const int tag = alertView.tag();
    // Handled before the general test for button 0, because cancelling must also let go of
    // deletingResult_. The exchange empties it for either answer, and only button 1 deletes.
    if (tag == kDeleteAlertTag) {
        auto deleting = std::exchange(deletingResult_, nullptr);
        if (index == 1 && deleting) deleteResult(deleting);
        return;
    }
    if (index == 0) return;
    if (tag == kUploadAlertTag && tappedResult_) {
        uploads_->again(tappedResult_);
    } else if (tag == kPaperAlertTag && tappedHomework_) {
        practice::HomeworkScreens::openPaperList(navigationController(), *tappedHomework_, "Result_loading");
    } else if (tag == kRecitationAlertTag && tappedResult_) {
        CoreServices::transferCenter()->upLoadResult(tappedResult_);
    } else if (tag >= kNotReadyAlertTag && tag < kChoiceAlertTag + 1000) {
        openLesson(tag, index);
    }
}

// ---------------------------------------------------------------------------------------------- replies

void ResultViewController::requestTypeUpLoading(int, std::int64_t count, const std::shared_ptr<Result>& result)
{
    uploads_->progress(count, result);
}

void ResultViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    auto data = DataSource::sharedDataSource();
    switch (type) {
    case kRequestTypeGetHomework:
        // An answer that carries no list leaves the homeworks already held in place.
        if (auto list = result.object<HomeworkInfo::List>()) homeworkInfos_ = *list;
        showList();
        showPageButtons();
        data->saveHomework(fnd::ArchiveValue::fromObjects(homeworkInfos_));
        reload();
        break;
    case kRequestTypeGetOtherHomeWorks:
        if (auto list = result.object<OtherHomeworkInfo::List>()) otherHomeworkInfos_ = *list;
        if (moreBtn_) {
            // Fewer homeworks than asked for means that the end is reached: 5 for a request of 6
            // disables the button, while 6 of 6 may have more behind them. An empty list leaves
            // the button enabled.
            const bool all = !otherHomeworkInfos_.empty() && static_cast<int>(otherHomeworkInfos_.size()) < moreNum_;
            moreBtn_->setTitle(all ? "以上是所有作业" : "点击加载更多");
            moreBtn_->setEnabled(!all);
        }
        data->saveOtherHomework(fnd::ArchiveValue::fromObjects(otherHomeworkInfos_));
        showList();
        reload();
        break;
    case kRequestTypeGetHomeworkScore:
        // An answer that carries no number is accepted; one whose number is not the latest is
        // dropped, so a slow early answer cannot overwrite newer scores.
        if (const nlohmann::json* sent = userData.json(); sent && *sent != scoreRequests_) break;  // an older ask
        if (const nlohmann::json* reply = result.json(); reply && reply->is_object())
            examTestScore_ = reply->value("scoreList", nlohmann::json::array());
        reload();
        break;
    case kRequestTypeGetExamBookList:
        if (auto books = result.object<std::vector<std::shared_ptr<Book>>>()) data->setUserExamBooks(*books);
        data->saveUserBooks();
        break;
    case kRequestTypeGetLessonsByBookIdByOrder:
        bookInfoArrived(result.object<Book>());
        break;
    case kRequestTypeSubmitAnswer:
    case kRequestTypeSubmitCardAnswer:
    case kRequestTypeRecordScore:
    case kRequestTypeListenScore2:
        // Only uploads of results in this list go on to ResultUploads; null or a result from
        // elsewhere is ignored.
        if (auto uploaded = userData.object<Result>(); holds(uploaded)) uploads_->finished(uploaded);
        break;
    default:
        break;
    }
}

void ResultViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData)
{
    auto data = DataSource::sharedDataSource();
    switch (type) {
    case kRequestTypeGetHomework: {
        activityView_->stopAnimating();
        if (data->appInfo()->userId != 0) {
            // Falls back on the homework stored for this user, or an empty list if none is stored,
            // so the tab stays usable without a network. The objects are rebuilt from the archive.
            const auto stored = data->userHomeworks.find(data->userKey());
            homeworkInfos_ = stored == data->userHomeworks.end() ? HomeworkInfo::List()
                                                                  : stored->second.objectsAs<HomeworkInfo>();
            showList();
            showPageButtons();
            reload();
        }
        auto* navigation = navigationController();
        // Placed over the navigation controller's view if there is one, and taken away after a
        // second.
        auto hud = ui::ProgressHUD::show(navigation ? &navigation->view() : &view(), ui::ProgressHUD::Mode::Text);
        hud->setLabelText("网络不畅，请检查网络环境");
        hud->hide(true, 1.0);
        break;
    }
    case kRequestTypeGetOtherHomeWorks: {
        fnd::Log::info(kLogTag, "电脑作业错误 ");
        // As with phone homework, the stored list takes over, and an empty one if the user has
        // none.
        const auto stored = data->otherHomework.find(data->userKey());
        otherHomeworkInfos_ = stored == data->otherHomework.end() ? OtherHomeworkInfo::List()
                                                                   : stored->second.objectsAs<OtherHomeworkInfo>();
        showList();
        reload();
        break;
    }
    case kRequestTypeGetLessonsByBookIdByOrder:
        // The failure is reported only if a tap is waiting for the lessons. Clearing the flag
        // keeps a book that arrives later from reopening that tap.
        if (waitingForLessons_) {
            waitingForLessons_ = false;
            ScreenHelpers::showAlert("错误", "加载课程列表失败，请稍后再试!", "取消", {"确定"}, 0, self());
        }
        break;
    case kRequestTypeGetHomeworkScore:
        fnd::Log::info(kLogTag, "失败");
        break;
    case kRequestTypeSubmitAnswer:
    case kRequestTypeSubmitCardAnswer:
    case kRequestTypeRecordScore:
    case kRequestTypeListenScore2:
        if (auto failed = userData.object<Result>(); holds(failed)) uploads_->failed(failed, error);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------- deleting

bool ResultViewController::canEditRow(ui::TableView&, ui::IndexPath)
{
    // Only scores can be swiped away, and only when there are some, so a table without results
    // offers no delete.
    return showType_ == MyScores && !results_.empty();
}

// Deletes an uploaded result at once but asks first about an unsent one, since its only known copy
// would go with it.
void ResultViewController::commitEditing(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath path)
{
    if (style != ui::TableViewCellEditingStyle::Delete || showType_ != MyScores) return;
    const auto row = static_cast<std::size_t>(path.row);
    if (row >= results_.size()) return;
    // A copy of the pointer, not a reference to the element: deleteResult erases that element and
    // still needs the result afterwards to remove its files.
    const std::shared_ptr<Result> result = results_[row];
    if (result->isResultUpload) {
        deleteResult(result);
        return;
    }
    // The result is kept, not its row number, because the list may change while the alert is open.
    deletingResult_ = result;
    ScreenHelpers::showAlert("提示", "该成绩尚未上传，确定删除吗？", "取消", {"确定"}, kDeleteAlertTag, self());
}

// Takes a result out of the shown copy, the stored list and the disk, then out of the table. A
// result that has already gone from results_ is left alone, so a second call does nothing.
void ResultViewController::deleteResult(const std::shared_ptr<Result>& result)
{
    const auto at = std::find(results_.begin(), results_.end(), result);
    if (at == results_.end()) return;
    // Worked out before the erase, which makes the iterator invalid.
    const int row = static_cast<int>(at - results_.begin());
    results_.erase(at);
    if (auto* stored = storedResults()) stored->erase(std::remove(stored->begin(), stored->end(), result), stored->end());
    practice::ResultFiles::remove(*result);
    DataSource::sharedDataSource()->saveUserBooks();
    // Stays set after the deletion; showScoresTab clears it when the tab is chosen from the
    // segment control.
    isEditStyleDelete_ = true;
    // Called last, when results_ has already lost the entry, so the table removes a row that its
    // data no longer holds. The row number is the one from before the erase.
    table_->deleteRows({{0, row}}, ui::TableViewRowAnimation::Left);
}
