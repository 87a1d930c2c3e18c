/*
 * Drives a screen with one paged list of works: it builds the page, asks for slices while it is
 * showing, and turns replies and row events into changes of the list. A request leaves through
 * sendRequest, and its reply returns to requestTypeDidFinish and goes on to handleSlice. Whatever
 * ends a request must clear the processing mark in slices_, or the next send is refused. loadView
 * has to run before attachList, which needs the list and the header, and pullControls_ is filled
 * only there.
 */
#include "dubbing/YCWorksSliceController.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"

// The row events get this object twice, as the owning controller and as the source of rows, and
// hold it by reference, so they must not outlive it.
YCWorksSliceController::YCWorksSliceController(const std::string& layout, Kind kind)
    : ui::ViewController(layout), kind_(kind), rowEvents_(*this, *this, kind.share)
{
}

YCWorksSliceController::~YCWorksSliceController() = default;

std::shared_ptr<YCWorksSliceController> YCWorksSliceController::self()
{
    // Needs a shared_ptr that already owns the screen, so nothing that calls self() may run from
    // the constructor.
    return std::static_pointer_cast<YCWorksSliceController>(shared_from_this());
}

void YCWorksSliceController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    auto root = YCGalleryViews::titledPage(headerView_);
    // With a screen 800 high and a title 60 high, the list starts at 60 and is 740 high, which
    // ends it at the bottom edge.
    const ui::Rect listFrame{0, top, w, screen.height - top};
    nullView_ = std::make_shared<YCNullView>(listFrame);
    list_ = makeList(listFrame);
    // A view added later lies above the earlier ones. On phones the empty-list view therefore
    // waits beneath the list until showNullView brings it forward.
    if (kind_.tablet) {
        root->addSubview(list_);
        nullView_->setHidden(true);
        root->addSubview(nullView_);
    } else {
        root->addSubview(nullView_);
        root->addSubview(list_);
    }
    setView(root);
}

void YCWorksSliceController::attachList()
{
    auto me = self();
    // The screen owns the pull controls, so a strong pointer in their callbacks would make a cycle
    // that keeps both alive.
    std::weak_ptr<YCWorksSliceController> weak = me;
    headerView_->showRefresh();
    rowEvents_.attach(list_.get(), me);
    pullControls_ = YCPullControls::attach(
        *list_,
        [weak] {
            if (auto screen = weak.lock()) screen->refresh();
        },
        [weak] {
            if (auto screen = weak.lock()) screen->loadMoreAction();
        });
    pullControls_->setPullUpEnabled(true);
}

void YCWorksSliceController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    headerView_->setTitle(slices_.title());
    RequestManager::sharedRequestManager()->addDelegate(self());
    // The mark is cleared as it is read, so one return from a share screen keeps the rows without
    // a request, and the next appearance sends again.
    if (!rowEvents_.takeChangeViewController())
        sendRequest();
}

void YCWorksSliceController::viewDidDisappear(bool)
{
    // A reply the screen no longer hears would leave its loading panel over the next screen.
    RequestManager::sharedRequestManager()->removeDelegate(self());
    // With the delegate removed, no reply can clear the processing mark, and the next appearance
    // could not send.
    slices_.requestEnded();
    YCGalleryViews::hide(hud_);
}

// ---- slices

void YCWorksSliceController::sendRequest()
{
    if (kind_.tablet)
        nullView_->setHidden(true);
    // The panel is replaced only when a request really went out. Otherwise hud_ would lose the
    // panel of the request still under way, and nothing could hide it.
    if (slices_.sendRequest())
        hud_ = YCGalleryViews::showLoading("数据加载中...");
}

void YCWorksSliceController::refresh()
{
    slices_.refresh();
    // The last slice may have turned the pull-up off, and starting again at offset 0 makes further
    // slices possible.
    pullControls_->setPullUpEnabled(true);
    didRefresh();
    sendRequest();
}

void YCWorksSliceController::loadMoreAction()
{
    // The pull control is let go on the next turn of the loop, after it has marked itself loading.
    if (slices_.loadMore()) {
        sendRequest();
        return;
    }
    std::weak_ptr<YCWorksSliceController> weak = self();
    fnd::RunLoop::main()->post([weak] {
        if (auto screen = weak.lock()) screen->pullControls_->endRefreshing();
    });
}

void YCWorksSliceController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    slices_.requestEnded();
    YCGalleryViews::hide(hud_);
    // A reply without JSON becomes a null value, which accept treats as neither a failure nor
    // data, so the list stays as it was.
    const nlohmann::json reply = result.json() ? *result.json() : nlohmann::json();
    if (type == slices_.requestType()) {
        handleSlice(reply);
    } else if (type == kRequestTypeIfHasPraiseTodayForPhone) {
        rowEvents_.praiseFinished(result, userData, slices_.records(),
                                  [this](std::optional<std::size_t> row, long long count) {
                                      if (row) showPraise(*row, count);
                                  });
    }
    if (YCGalleryViews::resultOf(reply) == 1)
        view().sendSubviewToBack(nullView_.get());
}

void YCWorksSliceController::handleSlice(const nlohmann::json& reply)
{
    const bool first = slices_.pageNumber() == 0;
    const YCWorksSlices::Outcome outcome = slices_.accept(reply);
    // Failure and data are judged separately: a reply with result 0 and a data array shows the
    // failure view and still updates the list.
    if (outcome.failed)
        showNullView(1);
    if (outcome.hasData) {
        if (outcome.empty) {
            ui::Hint::show(slices_.emptyHint());
            showNullView(0);
        }
        // Comes before thereIsMore() is read below, so a screen that calls slices_.stop() here
        // also turns the pull-up off.
        didReceiveSlice(first, outcome.empty);
        reloadList();
    }
    // The pull-up invites another slice only while one may follow: under "没有更多了" it would promise one.
    pullControls_->setPullUpEnabled(slices_.thereIsMore());
    pullControls_->endRefreshing();
}

void YCWorksSliceController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    slices_.requestEnded();
    YCGalleryViews::hide(hud_);
    if (type == slices_.requestType()) {
        // The records already loaded stay in slices_; the failure view only covers them.
        ui::Hint::show("数据加载失败，请检查网络");
        showNullView(1);
    } else if (type == kRequestTypeIfHasPraiseTodayForPhone) {
        rowEvents_.praiseFailed("数据加载失败，请检查网络");
    }
}

void YCWorksSliceController::showNullView(int type)
{
    // Type 1 is passed for failures and type 0 for an empty first slice. The view's frame begins
    // below the title bar, so the bar stays uncovered when the view comes to the front.
    pullControls_->endRefreshing();
    nullView_->setContentWithNullType(type);
    nullView_->setHidden(false);
    view().bringSubviewToFront(nullView_.get());
}

// ---- events

void YCWorksSliceController::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    // While the share menu asks for refusal, a phone drops every event, back and refresh included.
    if (kind_.tablet)
        fnd::Log::info("gallery", "eventName: " + name);
    else if (rowEvents_.isNeedRefuse())
        return;
    if (name == kRouterEventConfirmHeadEventNameBack) {
        YCGalleryViews::hide(hud_);
        YCGalleryViews::pop(*this);
    } else if (name == kRouterEventConfirmHeadEventNameRefresh) {
        refresh();
    } else if (name == kind_.play || name == kind_.comment) {
        pickWork(userInfo);
    } else {
        rowEvents_.handle(name, userInfo);
    }
}

void YCWorksSliceController::pickWork(const ui::UserInfo& userInfo)
{
    // The record points into the vector of slices_, so it must be used before a reply changes the
    // list.
    const YCVoiceModel* record = slices_.recordAt(userInfo);
    if (!record)
        return;
    YCWorksSlices::postSelection(*record);
    YCGalleryViews::hide(hud_);
    YCGalleryViews::pop(*this);
}

bool YCWorksSliceController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // The menu's own filter closes it.
    return rowEvents_.shouldReceiveTouch(touch.view);
}
