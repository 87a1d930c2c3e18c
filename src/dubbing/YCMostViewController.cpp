#include "dubbing/YCMostViewController.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCFilmVoiceDetailVC.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCSchoolShareVC.h"
#include "dubbing/YCTimelineShare.h"
#include "dubbing/YCVoiceTableViewCell.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kSegmentHeight = 42;
constexpr int kPageSize = 10;
const char* const kTitles[] = {"最热配音", "最新配音", "最佳配音"};

int resultOf(const nlohmann::json& reply)
{
    if (!reply.is_object() || !reply.contains("result"))
        return 0;
    const nlohmann::json& result = reply["result"];
    if (result.is_number())
        return result.get<int>();
    return result.is_string() && result.get<std::string>() == "1" ? 1 : 0;
}

const char* emptyHint(int type)
{
    switch (type) {
    case kRequestTypeDubbingDsListHistoryForPhone: return "暂无历史前十的数据";
    case kRequestTypeDubbingDsListMonthForPhone: return "暂无本月前十的数据";
    case kRequestTypeDubbingDsListBestForPhone: return "暂无最佳配音的数据";
    default: return "暂无最新配音的数据";
    }
}

bool isListType(int type)
{
    return type >= kRequestTypeDubbingDsListHistoryForPhone && type <= kRequestTypeDubbingDsListBestForPhone;
}

}  // namespace

YCMostViewController::YCMostViewController(int viewType)
    : ui::ViewController("YCMostViewController"), viewType_(viewType)
{
}

YCMostViewController::~YCMostViewController()
{
    if (auto loop = fnd::RunLoop::main())
        loop->cancel(pendingRequest_);
}

std::shared_ptr<YCMostViewController> YCMostViewController::self()
{
    return std::static_pointer_cast<YCMostViewController>(shared_from_this());
}

void YCMostViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    headerView_ = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, w, top});
    root->addSubview(headerView_);
    const double segment = viewType_ == 0 ? kSegmentHeight : 0;
    segmentView_ = std::make_shared<ui::View>(ui::Rect{0, top, w, segment});
    segmentView_->setBackgroundColor(ui::Color::whiteColor());
    segmentView_->setHidden(viewType_ != 0);
    segmentControl_ = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"本月前十名", "历史前十名"},
                                                             ui::Rect{20, 6, w - 40, 30});
    segmentControl_->setName("segmentControl");
    segmentControl_->tintColor = ui::Color::rgb(233, 30, 99);
    segmentView_->addSubview(segmentControl_);
    root->addSubview(segmentView_);
    const ui::Rect listFrame{0, top + segment, w, screen.height - top - segment};
    nullView_ = std::make_shared<YCNullView>(listFrame);
    root->addSubview(nullView_);
    tableView_ = std::make_shared<ui::TableView>(listFrame);
    tableView_->setName("tableView");
    tableView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    root->addSubview(tableView_);
    setView(root);
}

void YCMostViewController::viewDidLoad()
{
    auto me = self();
    std::weak_ptr<YCMostViewController> weak = me;
    headerView_->setTitle(kTitles[viewType_ >= 0 && viewType_ <= 2 ? viewType_ : 0]);
    headerView_->setRefreshImage("yc_filemVoice_refresh");
    segmentControl_->setSelectedSegmentIndex(0);
    segmentControl_->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->typeSelected();
        },
        ui::ValueChanged);
    tableView_->allowsSelection = false;
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    sharePopup_ = std::make_unique<YCSharePopup>(view());
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideShareView();
    });
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(me);
    view().addGestureRecognizer(tap);
    pullControls_ = YCPullControls::attach(
        *tableView_,
        [weak] {
            if (auto screen = weak.lock()) screen->refresh();
        },
        [weak] {
            if (auto screen = weak.lock()) screen->loadMoreAction();
        });
    pullControls_->setPullUpEnabled(viewType_ == 1);
}

void YCMostViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    RequestManager::sharedRequestManager()->addDelegate(self());
    if (isChangeViewController_) {
        isChangeViewController_ = false;
        return;
    }
    refresh();
}

void YCMostViewController::viewDidDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

// ---- loading

void YCMostViewController::sendRequest()
{
    if (requestIsProcessing_)
        return;
    requestIsProcessing_ = dataArray_.size() < kMaxRows;
    hud_ = YCGalleryViews::showLoading("数据加载中...");
    auto manager = RequestManager::sharedRequestManager();
    const std::map<std::string, std::string> topTen{{"begin", std::to_string(pageNumber_)}, {"length", "10"}};
    switch (viewType_) {
    case 0:
        if (segmentControl_->selectedSegmentIndex() == 0)
            manager->dubbingDsListMonthForPhone(topTen);
        else
            manager->dubbingDsListHistoryForPhone(topTen);
        break;
    case 1:
        if (!allowMoreRequest_ && pageNumber_ != 0) {
            YCGalleryViews::hide(hud_);
            pullControls_->endRefreshing();
            return;
        }
        allowMoreRequest_ = true;
        manager->dsListNewestPageForPhone({{"page", std::to_string(pageNumber_ + 1)}, {"pageSize", "10"}});
        break;
    case 2: manager->dubbingDsListBestForPhone(topTen); break;
    default: break;
    }
}

void YCMostViewController::refresh()
{
    pageNumber_ = 0;
    loadMoreTitle_ = "加载更多";
    sendRequest();
}

void YCMostViewController::loadMoreAction()
{
    ++pageNumber_;
    sendRequest();
}

void YCMostViewController::typeSelected()
{
    view().sendSubviewToBack(nullView_.get());
    scrollToTop_ = true;
    auto loop = fnd::RunLoop::main();
    loop->cancel(pendingRequest_);
    std::weak_ptr<YCMostViewController> weak = self();
    pendingRequest_ = loop->postAfter(fnd::seconds(kSegmentDelay), [weak] {
        if (auto screen = weak.lock()) {
            screen->pendingRequest_ = 0;
            screen->sendRequest();
        }
    });
}

// ---- replies

void YCMostViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    const nlohmann::json reply = result.json() ? *result.json() : nlohmann::json();
    if (isListType(type)) {
        YCGalleryViews::hide(hud_);
        requestIsProcessing_ = false;
        handleList(type, reply);
    } else if (type == kRequestTypeIfHasPraiseTodayForPhone) {
        praise_.finished(result, userData, dataArray_, "您今天已经点过赞了",
                         [this](std::optional<std::size_t> row, long long count) {
                             auto* cell = dynamic_cast<YCVoiceTableViewCell*>(
                                 tableView_->cellForRow({0, static_cast<int>(row.value_or(0))}));
                             if (row && cell) cell->praiseView().showPraiseWithNumber(count);
                         });
        if (resultOf(reply) != 1)
            return;
    }
    if (resultOf(reply) == 1)
        view().sendSubviewToBack(nullView_.get());
}

void YCMostViewController::handleList(int type, const nlohmann::json& reply)
{
    if (resultOf(reply) == 0)
        showNullView(1);
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array()) {
        pullControls_->endRefreshing();
        scrollToTop_ = false;
        return;
    }
    const nlohmann::json& data = reply["data"];
    if (type != kRequestTypeDsListNewestPageForPhone || pageNumber_ == 0) {
        dataArray_.clear();
        if (data.empty()) {
            ui::Hint::show(emptyHint(type));
            showNullView(0);
        }
    }
    if (type == kRequestTypeDsListNewestPageForPhone) {
        if (pageNumber_ >= 1 && data.size() < kPageSize)
            loadMoreTitle_ = "没有更多了";
        fillRows(data);
        if (dataArray_.size() == kMaxRows) {
            loadMoreTitle_ = "没有更多了";
            allowMoreRequest_ = false;
        }
    } else {
        fillRows(data);
    }
    finishReload();
}

void YCMostViewController::fillRows(const nlohmann::json& data)
{
    for (const nlohmann::json& element : data)
        dataArray_.push_back(YCVoiceModel::initWithDic(element));
}

void YCMostViewController::finishReload()
{
    tableView_->reloadData();
    pullControls_->endRefreshing();
    if (scrollToTop_) {
        scrollToTop_ = false;
        if (!dataArray_.empty())
            tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
    }
}

void YCMostViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    requestIsProcessing_ = false;
    if (isListType(type)) {
        scrollToTop_ = false;
        YCGalleryViews::hide(hud_);
        ui::Hint::show("数据加载失败，请检查网络");
        showNullView(1);
    } else if (type == kRequestTypeIfHasPraiseTodayForPhone) {
        praise_.failed();
    }
}

void YCMostViewController::showNullView(int type)
{
    pullControls_->endRefreshing();
    nullView_->setContentWithNullType(type);
    view().bringSubviewToFront(nullView_.get());
}

bool YCMostViewController::isNullViewInFront()
{
    const auto& subviews = view().subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (it->get() == nullView_.get())
            return true;
        if (it->get() == tableView_.get())
            return false;
    }
    return false;
}

// ---- events

void YCMostViewController::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    if (sharePopup_->isNeedRefuse())
        return;
    if (name == kRouterEventConfirmHeadEventNameBack) {
        YCGalleryViews::hide(hud_);
        YCGalleryViews::pop(*this);
    } else if (name == kRouterEventConfirmHeadEventNameRefresh) {
        scrollToTop_ = true;
        refresh();
    } else if (name == kRouterEventConfirmHeadEventNamePlay || name == kRouterEventConfirmHeadEventNameComment) {
        openWork(userInfo);
    } else if (name == kRouterEventConfirmHeadEventNameShare) {
        openShare(userInfo);
    } else if (name == kRouterEventConfirmShareEventNameSchool) {
        hideShareView();
        isChangeViewController_ = true;
        auto share = std::make_shared<YCSchoolShareVC>();
        share->setVoiceModel(std::any_cast<YCVoiceModel>(userInfo.at("voiceModel")));
        navigationController()->pushViewController(share, true);
    } else if (name == kRouterEventConfirmShareEventNameWeixin) {
        hideShareView();
        isChangeViewController_ = true;
        shareToTimeline();
    } else if (name == kRouterEventConfirmHeadEventNamePraise) {
        const auto path = userInfo.find("indexPath");
        const auto* row = path == userInfo.end() ? nullptr : std::any_cast<ui::IndexPath>(&path->second);
        if (row && row->row >= 0 && static_cast<std::size_t>(row->row) < dataArray_.size())
            praise_.praise(userInfo, dataArray_[static_cast<std::size_t>(row->row)]);
    }
}

void YCMostViewController::openWork(const ui::UserInfo& userInfo)
{
    const auto* path = std::any_cast<ui::IndexPath>(&userInfo.at("indexPath"));
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= dataArray_.size())
        return;
    auto page = std::make_shared<YCFilmVoiceDetailVC>();
    page->setId(YCVoiceModel::numberText(dataArray_[static_cast<std::size_t>(path->row)].voiceID));
    navigationController()->pushViewController(page, true);
}

void YCMostViewController::openShare(const ui::UserInfo& userInfo)
{
    const auto* path = std::any_cast<ui::IndexPath>(&userInfo.at("indexPath"));
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= dataArray_.size())
        return;
    if (sharePopup_->isOpen()) {
        sharePopup_->hide();
        return;
    }
    shareIndexPath_ = *path;
    auto* cell = dynamic_cast<YCVoiceTableViewCell*>(tableView_->cellForRow(*path));
    if (!cell)
        return;
    const ui::Rect button = cell->shareButton().convertRectTo(cell->shareButton().bounds(), &view());
    sharePopup_->toggle(button, tableView_.get(), dataArray_[static_cast<std::size_t>(path->row)]);
}

void YCMostViewController::shareToTimeline()
{
    if (!shareIndexPath_ || static_cast<std::size_t>(shareIndexPath_->row) >= dataArray_.size())
        return;
    auto* cell = dynamic_cast<YCVoiceTableViewCell*>(tableView_->cellForRow(*shareIndexPath_));
    const bool loaded = cell && cell->vocieImageView().image() && cell->vocieImageView().image()->pixels;
    YCTimelineShare::shareWork(dataArray_[static_cast<std::size_t>(shareIndexPath_->row)], loaded, this);
}

bool YCMostViewController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    return sharePopup_->shouldReceiveTouch(touch.view);
}

// ---- table

bool YCMostViewController::hasLoadMoreRow() const { return viewType_ == 1 && dataArray_.size() >= kPageSize; }

int YCMostViewController::numberOfRows(ui::TableView&, int)
{
    return static_cast<int>(dataArray_.size()) + (hasLoadMoreRow() ? 1 : 0);
}

std::optional<double> YCMostViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    return static_cast<std::size_t>(path.row) < dataArray_.size() ? YCVoiceTableViewCell::kHeight : YCGalleryViews::kLoadMoreHeight;
}

std::shared_ptr<ui::TableViewCell> YCMostViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    if (static_cast<std::size_t>(path.row) >= dataArray_.size())
        return loadMoreCell();
    auto cell = std::dynamic_pointer_cast<YCVoiceTableViewCell>(table.dequeueReusableCell(YCVoiceTableViewCell::kIdentifier));
    if (!cell)
        cell = std::make_shared<YCVoiceTableViewCell>();
    cell->indexPath = path;
    cell->cellType = viewType_ == 1 ? 1 : 0;
    cell->setContentWithModel(dataArray_[static_cast<std::size_t>(path.row)]);
    return cell;
}

std::shared_ptr<ui::TableViewCell> YCMostViewController::loadMoreCell()
{
    std::weak_ptr<YCMostViewController> weak = self();
    return YCGalleryViews::loadMoreCell(tableView_->bounds().size.width, loadMoreTitle_, [weak] {
        if (auto screen = weak.lock()) screen->loadMoreAction();
    });
}

void YCMostViewController::scrollViewDidScroll(ui::ScrollView&) { pullControls_->didScroll(); }

void YCMostViewController::scrollViewDidEndDragging(ui::ScrollView&, bool)
{
    if (dataArray_.size() == kMaxRows) {
        requestIsProcessing_ = false;
        pullControls_->endRefreshing();
    }
    pullControls_->didEndDragging();
}
