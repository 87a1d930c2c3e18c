/*
 * Shows a list of exam books under a two-way segment and keeps it in step with the request
 * manager. Loading the view or changing the segment sends a request for the chosen type. A good
 * reply replaces groupList_ and is stored, a failed one falls back to the stored list, and both
 * then reload the table, whose rows are read straight from groupList_. The screen listens to the
 * manager only between appearing and disappearing, and a tapped row passes its book on to the
 * paper list.
 */
#include "exams/YCTestListViewController.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "exams/ExamLists.h"
#include "exams/YCDataInfo.h"
#include "exams/YCPaperListViewController.h"
#include "exams/YCTestListTableViewCell.h"
#include "exams/views/MPUtils.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

namespace {
constexpr double kTitleHeight = 64;
// The segment band: full width on a phone; on a tablet a taller band with the control centred at a
// sensible width, as the shelf's control stands.
double segmentBand() { return MPUtils::deviceIsIpad() ? 64 : 44; }
// On a phone 375 wide this gives x 20, y 7, 335 by 30. On a tablet 768 wide the width is capped at
// 480, so x is 144 and the height 44.
ui::Rect segmentFrame(double width)
{
    if (!MPUtils::deviceIsIpad()) return {20, 7, width - 40, segmentBand() - 14};
    const double w = std::min(480.0, width - 40);
    return {(width - w) / 2, 10, w, segmentBand() - 20};
}
} // namespace

YCTestListViewController::YCTestListViewController(std::string layoutName) : ui::ViewController(std::move(layoutName)) {}

void YCTestListViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    titleView_ = YCTitleView::loaded({0, 0, screen.width, kTitleHeight});
    segementView_ = std::make_shared<ui::View>(ui::Rect{0, kTitleHeight, screen.width, segmentBand()});
    // The order of the titles matters: getParameter() turns index 0 into type "2" and any other
    // index into "1".
    segment_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"听说测试", "听力测试"},
                                                      segmentFrame(screen.width));
    segment_->setName("segementControl");
    segment_->setSelectedSegmentIndex(0);
    segementView_->addSubview(segment_);
    // The table takes what is left below both bands, so it starts at 108 on a phone and 128 on a
    // tablet.
    const double top = kTitleHeight + segmentBand();
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top});
    root->addSubview(titleView_);
    root->addSubview(segementView_);
    root->addSubview(table_);
    setView(root);
}

void YCTestListViewController::viewDidLoad()
{
    // shared_from_this() needs the controller to be owned by a shared_ptr already, so this cannot
    // move into the constructor.
    auto self = std::static_pointer_cast<YCTestListViewController>(shared_from_this());
    navigationItem().setHidesBackButton(true);
    segementView_->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    table_->setDataSource(self);
    table_->setDelegate(self);
    titleView_->delegate = self;
    titleView_->setTitleLabelWhithText(
        "测试（ID:" + std::to_string(DataSource::sharedDataSource()->appInfo()->userId) + "）");
    // The controller owns the segment, and the segment keeps this handler. A strong capture would
    // form a cycle and neither would be freed.
    std::weak_ptr<YCTestListViewController> weak = self;
    segment_->addTarget([weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->testStyleChange();
    }, ui::ValueChanged);
    groupList_ = nlohmann::json::array();
    loadExamBookList(getParameter());
}

void YCTestListViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // Paired with the removal in viewWillDisappear; both pass the same object cast to the same
    // delegate type.
    RequestManager::sharedRequestManager()->addDelegate(std::static_pointer_cast<RequestManagerDelegate>(
        std::static_pointer_cast<YCTestListViewController>(shared_from_this())));
}

void YCTestListViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(std::static_pointer_cast<RequestManagerDelegate>(
        std::static_pointer_cast<YCTestListViewController>(shared_from_this())));
}

std::map<std::string, std::string> YCTestListViewController::getParameter() const
{
    // Reads the segment directly, so the view must have been loaded first.
    return {{"examType", segment_->selectedSegmentIndex() == 0 ? "2" : "1"}};
}

void YCTestListViewController::loadExamBookList(const std::map<std::string, std::string>& parameter)
{
    // at() throws when "examType" is absent. The value is kept because the reply handlers need it
    // to choose which stored list to write or read.
    examType_ = parameter.at("examType");
    // Takes down the indicator of an earlier load first, so switching segments quickly does not
    // leave two on screen.
    hideHud();
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("加载中");
    RequestManager::sharedRequestManager()->getExamYCBookList(parameter);
}

void YCTestListViewController::testStyleChange() { loadExamBookList(getParameter()); }

void YCTestListViewController::hideHud()
{
    // Does nothing when no indicator is up, so it can be called before a load as well as after a
    // reply.
    if (hud_) hud_->hide(true);
    hud_.reset();
}

void YCTestListViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // The manager is shared, so replies to other kinds of request are passed over here.
    if (type != kRequestTypeGetExamYCBookList) return;
    hideHud();
    groupList_ = ExamLists::member(result, "examBookList");
    DataSource::sharedDataSource()->saveExamBooks(ExamLists::archived(groupList_), examType_);
    table_->reloadData();
}

void YCTestListViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeGetExamYCBookList) return;
    hideHud();
    auto data = DataSource::sharedDataSource();
    // The key joins the user key and the type, ending in "_2" for listening and speaking, so
    // pupils and types do not mix.
    groupList_ = ExamLists::stored(data->uExamBooks, data->userKey() + "_" + examType_);
    table_->reloadData();
}

std::shared_ptr<ui::TableViewCell> YCTestListViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // The cast gives null both when the table has no row to reuse and when the row is of another
    // class; a new cell is made in either case.
    auto cell = std::dynamic_pointer_cast<YCTestListTableViewCell>(table.dequeueReusableCell(YCTestListTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<YCTestListTableViewCell>();
    // The row count is groupList_.size(), so the index fits as long as every change of groupList_
    // is followed by reloadData().
    cell->listNameLabel().setText(ExamLists::text(groupList_[static_cast<std::size_t>(path.row)], "bookName"));
    return cell;
}

std::optional<double> YCTestListViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return MPUtils::deviceIsIpad() ? 70 : 52;
}

void YCTestListViewController::didSelectRow(ui::TableView&, ui::IndexPath path)
{
    const nlohmann::json& book = groupList_[static_cast<std::size_t>(path.row)];
    auto papers = std::make_shared<YCPaperListViewController>();
    // Starts from the segment's own parameter, so the paper list also receives the exam type
    // beside the book id.
    auto parameter = getParameter();
    parameter["bookId"] = ExamLists::text(book, "bookId");
    parameter["fromPage"] = "Test";
    papers->setParameter(parameter);
    // Set before the push, so the name is already in place when the next screen is shown.
    YCDataInfo::sharedDataInfo().currentBookName = ExamLists::text(book, "bookName");
    if (auto* navigation = navigationController()) navigation->pushViewController(papers, true);
}

void YCTestListViewController::YCTitleViewBackButtonClick()
{
    if (auto* navigation = navigationController()) {
        // This screen hid the navigation bar when it appeared, so it is brought back before the
        // screen is popped.
        navigation->setNavigationBarHidden(false, false);
        navigation->popViewController(true);
    }
}
