/*
 * Runs the gallery's lists from request to rows. viewWillAppear registers for replies and
 * refreshes, sendRequest picks the request by viewType_, and a list reply goes through handleList,
 * which replaces or extends dataArray_ before the screen reloads. pageNumber_ decides between
 * replacing and extending on the newest list, while requestIsProcessing_ holds back a second
 * request. Row events that don't open a work or refresh the list are passed to rowEvents_. A
 * screen must call attachList before it appears, because replies use the pull controls unchecked.
 */
#include "dubbing/YCWorkListController.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCFilmVoiceDetailVC.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"

namespace {

const char* emptyHint(int type)
{
    switch (type) {
    case kRequestTypeDubbingDsListHistoryForPhone: return "暂无历史前十的数据";
    case kRequestTypeDubbingDsListMonthForPhone: return "暂无本月前十的数据";
    case kRequestTypeDubbingDsListBestForPhone: return "暂无最佳配音的数据";
    default: return "暂无最新配音的数据";
    }
}

const char* const kTitles[] = {"最热配音", "最新配音", "最佳配音"};

bool isListType(int type)
{
    // Relies on the numbering of the request types: a list type outside this range would neither
    // hide the loading panel nor reach handleList.
    return type >= kRequestTypeDubbingDsListHistoryForPhone && type <= kRequestTypeDubbingDsListBestForPhone;
}

}  // namespace

// rowEvents_ receives this object while it is still being built, which works because its
// constructor stores the references without calling through them.
YCWorkListController::YCWorkListController(const std::string& layout, int viewType, EventNames names)
    : ui::ViewController(layout), viewType_(viewType), names_(names), rowEvents_(*this, *this, names.share)
{
}

YCWorkListController::~YCWorkListController()
{
    // The main loop may already be gone at this point, hence the check.
    if (auto loop = fnd::RunLoop::main())
        loop->cancel(pendingRequest_);
}

const char* YCWorkListController::titleOf(int viewType)
{
    // A kind outside 0 to 2 falls back to the first title, so 5 reads "最热配音".
    return kTitles[viewType >= 0 && viewType <= 2 ? viewType : 0];
}

std::shared_ptr<YCWorkListController> YCWorkListController::self()
{
    // Needs a shared_ptr that already owns the screen, so it can't be used in the constructor.
    return std::static_pointer_cast<YCWorkListController>(shared_from_this());
}

void YCWorkListController::attachList(ui::ScrollView& list)
{
    // The screen owns the pull controls; a strong pointer in their callbacks would form a cycle
    // and keep the screen alive.
    std::weak_ptr<YCWorkListController> weak = self();
    rowEvents_.attach(&list, self());
    pullControls_ = YCPullControls::attach(
        list,
        [weak] {
            if (auto screen = weak.lock()) screen->refresh();
        },
        [weak] {
            if (auto screen = weak.lock()) screen->loadMoreAction();
        });
    pullControls_->setPullUpEnabled(viewType_ == 1);
}

void YCWorkListController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Paired with removeDelegate in viewDidDisappear, so replies are delivered to the screen
    // between these two calls.
    RequestManager::sharedRequestManager()->addDelegate(self());
    // Coming back from a share keeps the list as it was. Opening a work does not set this flag, so
    // returning from one refreshes.
    if (!rowEvents_.takeChangeViewController())
        refresh();
}

void YCWorkListController::viewDidDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

// ---- loading

void YCWorkListController::sendRequest()
{
    if (requestIsProcessing_)
        return;
    // Set while there is room for more rows: true at 90 rows, false at 100. The early return below
    // can therefore leave it alone, since paging is stopped at exactly 100 rows.
    requestIsProcessing_ = dataArray_.size() < kMaxRows;
    willSendRequest();
    hud_ = YCGalleryViews::showLoading("数据加载中...");
    auto manager = RequestManager::sharedRequestManager();
    const std::map<std::string, std::string> topTen{{"begin", std::to_string(pageNumber_)}, {"length", "10"}};
    switch (viewType_) {
    case 0:
        if (selectedSegment() == 0)
            manager->dubbingDsListMonthForPhone(topTen);
        else
            manager->dubbingDsListHistoryForPhone(topTen);
        break;
    case 1:
        // Past the row limit a further page is not requested, but the loading panel and the pull
        // control still have to be closed. Page 0 passes and opens paging again.
        if (!allowMoreRequest_ && pageNumber_ != 0) {
            YCGalleryViews::hide(hud_);
            pullControls_->endRefreshing();
            return;
        }
        allowMoreRequest_ = true;
        // pageNumber_ counts from 0 and the request from 1, so a pageNumber_ of 9 asks for page
        // 10, which holds rows 91 to 100.
        manager->dsListNewestPageForPhone({{"page", std::to_string(pageNumber_ + 1)}, {"pageSize", "10"}});
        break;
    case 2: manager->dubbingDsListBestForPhone(topTen); break;
    default: break;
    }
}

void YCWorkListController::refresh()
{
    pageNumber_ = 0;
    isLoadMore_ = false;
    sendRequest();
}

void YCWorkListController::refreshFromTop()
{
    // Remembered until the reply: finishReload scrolls once the new rows are in place and clears
    // the flag.
    scrollToTop_ = true;
    refresh();
}

void YCWorkListController::goBack()
{
    YCGalleryViews::hide(hud_);
    YCGalleryViews::pop(*this);
}

void YCWorkListController::loadMoreAction()
{
    ++pageNumber_;
    sendRequest();
}

void YCWorkListController::typeSelected()
{
    sendNullViewBack();
    scrollToTop_ = true;
    auto loop = fnd::RunLoop::main();
    // Drops the request still waiting from an earlier segment change. The segment itself is read
    // in sendRequest, so the one selected when the delay ends counts.
    loop->cancel(pendingRequest_);
    std::weak_ptr<YCWorkListController> weak = self();
    pendingRequest_ = loop->postAfter(fnd::seconds(kSegmentDelay), [weak] {
        if (auto screen = weak.lock()) {
            // Cleared first, so that a later cancel doesn't name a task that has already run.
            screen->pendingRequest_ = 0;
            screen->sendRequest();
        }
    });
}

void YCWorkListController::listDidEndDragging()
{
    if (dataArray_.size() >= kMaxRows) {
        requestIsProcessing_ = false;
        pullControls_->endRefreshing();
    }
    pullControls_->didEndDragging();
}

// ---- replies

void YCWorkListController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    const nlohmann::json reply = result.json() ? *result.json() : nlohmann::json();
    if (isListType(type)) {
        YCGalleryViews::hide(hud_);
        // Released before the reply is examined, so a reply without usable data doesn't block the
        // next request.
        requestIsProcessing_ = false;
        handleList(type, reply);
    } else if (type == kRequestTypeIfHasPraiseTodayForPhone) {
        // The row is optional; without one there is nothing on screen to update.
        rowEvents_.praiseFinished(result, userData, dataArray_, [this](std::optional<std::size_t> row, long long count) {
            if (row) showPraise(*row, count);
        });
        if (YCGalleryViews::resultOf(reply) != 1)
            return;
    }
    if (YCGalleryViews::resultOf(reply) == 1)
        sendNullViewBack();
}

void YCWorkListController::handleList(int type, const nlohmann::json& reply)
{
    if (YCGalleryViews::resultOf(reply) == 0)
        emptyListView(1);
    // Without a data array the rows already loaded stay. The scroll request is dropped too, or a
    // later reply would jump to the top unasked.
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array()) {
        pullControls_->endRefreshing();
        scrollToTop_ = false;
        return;
    }
    const nlohmann::json& data = reply["data"];
    // Top-ten and best lists are replaced by each reply, as is the newest list on page 0; its
    // later pages are appended.
    if (type != kRequestTypeDsListNewestPageForPhone || pageNumber_ == 0) {
        dataArray_.clear();
        if (data.empty()) {
            ui::Hint::show(emptyHint(type));
            emptyListView(0);
        }
    }
    // A later page with fewer than ten rows is the last: 7 rows on the second page end the list.
    if (type == kRequestTypeDsListNewestPageForPhone && pageNumber_ >= 1 && data.size() < kPageSize)
        isLoadMore_ = true;
    fillRows(data);
    // Ten full pages reach the limit of 100, and allowMoreRequest_ then makes sendRequest turn
    // down further pages.
    if (type == kRequestTypeDsListNewestPageForPhone && dataArray_.size() == kMaxRows) {
        isLoadMore_ = true;
        allowMoreRequest_ = false;
    }
    if (!data.empty())
        didReceiveRows();
    finishReload();
}

void YCWorkListController::fillRows(const nlohmann::json& data)
{
    for (const nlohmann::json& element : data)
        dataArray_.push_back(YCVoiceModel::initWithDic(element));
}

void YCWorkListController::finishReload()
{
    // The list is reloaded before scrollToFirstRow, which needs the new rows to exist.
    reloadList();
    // The pull-up invites another page only while one may follow: under "没有更多了" it would promise one.
    pullControls_->setPullUpEnabled(viewType_ == 1 && !isLoadMore_);
    pullControls_->endRefreshing();
    if (scrollToTop_) {
        scrollToTop_ = false;
        if (!dataArray_.empty())
            scrollToFirstRow();
    }
}

void YCWorkListController::emptyListView(int type)
{
    pullControls_->endRefreshing();
    showNullView(type);
}

void YCWorkListController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    requestIsProcessing_ = false;
    // A failed list request leaves dataArray_ untouched and shows the empty-list view with type 1,
    // the same as a reply with result 0.
    if (isListType(type)) {
        scrollToTop_ = false;
        YCGalleryViews::hide(hud_);
        ui::Hint::show("数据加载失败，请检查网络");
        emptyListView(1);
    } else if (type == kRequestTypeIfHasPraiseTodayForPhone) {
        rowEvents_.praiseFailed();
    }
}

// ---- events

void YCWorkListController::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    // While this holds, events are dropped without being queued, the back button's included.
    if (rowEvents_.isNeedRefuse())
        return;
    if (name == kRouterEventConfirmHeadEventNameBack)
        goBack();
    else if (name == names_.nullRefresh)
        refreshFromTop();
    else if (name == names_.play || name == names_.comment)
        openWork(userInfo);
    else
        rowEvents_.handle(name, userInfo);
}

void YCWorkListController::openWork(const ui::UserInfo& userInfo)
{
    // Null when the event carries no valid row. The pointer leads into dataArray_, so it is used
    // at once and not kept.
    const YCVoiceModel* record = rowEvents_.recordAt(userInfo);
    if (!record)
        return;
    auto page = std::make_shared<YCFilmVoiceDetailVC>();
    page->setId(YCVoiceModel::numberText(record->voiceID));
    navigationController()->pushViewController(page, true);
}

bool YCWorkListController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    return rowEvents_.shouldReceiveTouch(touch.view);
}
