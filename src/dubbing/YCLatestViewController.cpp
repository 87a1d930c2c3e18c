#include "dubbing/YCLatestViewController.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCOwnerVoiceTableViewCell.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCVoiceTableViewCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"

namespace {

// The share button and cover of a row of either kind.
struct RowParts {
    ui::Button* share = nullptr;
    ui::ImageView* cover = nullptr;
};

RowParts partsOf(ui::TableViewCell* cell)
{
    if (auto* owner = dynamic_cast<YCOwnerVoiceTableViewCell*>(cell))
        return {&owner->shareButton(), &owner->vocieImageView()};
    if (auto* film = dynamic_cast<YCVoiceTableViewCell*>(cell))
        return {&film->shareButton(), &film->vocieImageView()};
    return {};
}

}  // namespace

YCLatestViewController::YCLatestViewController() : ui::ViewController("YCLatestViewController") {}

YCLatestViewController::~YCLatestViewController() = default;

std::shared_ptr<YCLatestViewController> YCLatestViewController::self()
{
    return std::static_pointer_cast<YCLatestViewController>(shared_from_this());
}

void YCLatestViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    headerView_ = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, w, top});
    root->addSubview(headerView_);
    const ui::Rect listFrame{0, top, w, screen.height - top};
    nullView_ = std::make_shared<YCNullView>(listFrame);
    root->addSubview(nullView_);
    tableView_ = std::make_shared<ui::TableView>(listFrame);
    tableView_->setName("tableView");
    tableView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    root->addSubview(tableView_);
    setView(root);
}

void YCLatestViewController::viewDidLoad()
{
    auto me = self();
    std::weak_ptr<YCLatestViewController> weak = me;
    headerView_->setRefreshImage("yc_filemVoice_refresh");
    tableView_->allowsSelection = false;
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    rowEvents_.attach(tableView_.get(), me);
    pullControls_ = YCPullControls::attach(
        *tableView_,
        [weak] {
            if (auto screen = weak.lock()) screen->refresh();
        },
        [weak] {
            if (auto screen = weak.lock()) screen->loadMoreAction();
        });
    pullControls_->setPullUpEnabled(true);
}

void YCLatestViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    headerView_->setTitle(slices_.title());
    RequestManager::sharedRequestManager()->addDelegate(self());
    if (!rowEvents_.takeChangeViewController())
        sendRequest();
}

void YCLatestViewController::viewDidDisappear(bool)
{
    // A reply the screen no longer hears would leave its loading panel over the next screen.
    RequestManager::sharedRequestManager()->removeDelegate(self());
    slices_.requestEnded();
    YCGalleryViews::hide(hud_);
}

// ---- slices

void YCLatestViewController::sendRequest()
{
    if (slices_.sendRequest())
        hud_ = YCGalleryViews::showLoading("数据加载中...");
}

void YCLatestViewController::refresh()
{
    slices_.refresh();
    loadMoreTitle_ = "加载更多";
    sendRequest();
}

void YCLatestViewController::loadMoreAction()
{
    // The "没有更多了" button and a pull-up after the last slice ask for nothing; the pull control is let go on
    // the next turn of the loop, after it has marked itself loading.
    if (slices_.loadMore()) {
        sendRequest();
        return;
    }
    std::weak_ptr<YCLatestViewController> weak = self();
    fnd::RunLoop::main()->post([weak] {
        if (auto screen = weak.lock()) screen->pullControls_->endRefreshing();
    });
}

void YCLatestViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    slices_.requestEnded();
    YCGalleryViews::hide(hud_);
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

void YCLatestViewController::handleSlice(const nlohmann::json& reply)
{
    const YCWorksSlices::Outcome outcome = slices_.accept(reply);
    if (outcome.failed)
        showNullView(1);
    if (outcome.hasData) {
        if (outcome.empty) {
            ui::Hint::show(slices_.emptyHint());
            showNullView(0);
        }
        if (!slices_.thereIsMore())
            loadMoreTitle_ = "没有更多了";
        tableView_->reloadData();
    }
    pullControls_->endRefreshing();
}

void YCLatestViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    slices_.requestEnded();
    YCGalleryViews::hide(hud_);
    if (type == slices_.requestType()) {
        ui::Hint::show("数据加载失败，请检查网络");
        showNullView(1);
    } else if (type == kRequestTypeIfHasPraiseTodayForPhone) {
        rowEvents_.praiseFailed("数据加载失败，请检查网络");
    }
}

void YCLatestViewController::showNullView(int type)
{
    pullControls_->endRefreshing();
    nullView_->setContentWithNullType(type);
    view().bringSubviewToFront(nullView_.get());
}

void YCLatestViewController::showPraise(std::size_t row, long long count)
{
    auto* cell = tableView_->cellForRow({0, static_cast<int>(row)});
    if (auto* owner = dynamic_cast<YCOwnerVoiceTableViewCell*>(cell))
        owner->showPraise();
    else if (auto* film = dynamic_cast<YCVoiceTableViewCell*>(cell))
        film->praiseView().showPraiseWithNumber(count);
}

// ---- events

void YCLatestViewController::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    if (rowEvents_.isNeedRefuse())
        return;
    if (name == kRouterEventConfirmHeadEventNameBack) {
        YCGalleryViews::hide(hud_);
        YCGalleryViews::pop(*this);
    } else if (name == kRouterEventConfirmHeadEventNameRefresh) {
        refresh();
    } else if (name == kRouterEventConfirmHeadEventNamePlay || name == kRouterEventConfirmHeadEventNameComment) {
        pickWork(userInfo);
    } else {
        rowEvents_.handle(name, userInfo);
    }
}

void YCLatestViewController::pickWork(const ui::UserInfo& userInfo)
{
    const YCVoiceModel* record = slices_.recordAt(userInfo);
    if (!record)
        return;
    YCWorksSlices::postSelection(*record);
    YCGalleryViews::hide(hud_);
    YCGalleryViews::pop(*this);
}

ui::View* YCLatestViewController::shareButtonAt(ui::IndexPath path) { return partsOf(tableView_->cellForRow(path)).share; }

const ui::ImageView* YCLatestViewController::coverAt(ui::IndexPath path) { return partsOf(tableView_->cellForRow(path)).cover; }

bool YCLatestViewController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    return rowEvents_.shouldReceiveTouch(touch.view);
}

// ---- table

int YCLatestViewController::numberOfRows(ui::TableView&, int)
{
    const int works = static_cast<int>(slices_.dataArray().size());
    return works + (works > 5 ? 1 : 0);
}

std::optional<double> YCLatestViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    if (static_cast<std::size_t>(path.row) >= slices_.dataArray().size())
        return YCGalleryViews::kLoadMoreHeight;
    return slices_.worksType == 1 ? YCOwnerVoiceTableViewCell::kHeight : YCVoiceTableViewCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> YCLatestViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const auto& records = slices_.dataArray();
    if (static_cast<std::size_t>(path.row) >= records.size()) {
        std::weak_ptr<YCLatestViewController> weak = self();
        return YCGalleryViews::loadMoreCell(tableView_->bounds().size.width, loadMoreTitle_, [weak] {
            if (auto screen = weak.lock()) screen->loadMoreAction();
        });
    }
    const YCVoiceModel& record = records[static_cast<std::size_t>(path.row)];
    if (slices_.worksType == 1) {
        auto cell = std::dynamic_pointer_cast<YCOwnerVoiceTableViewCell>(
            table.dequeueReusableCell(YCOwnerVoiceTableViewCell::kIdentifier));
        if (!cell)
            cell = std::make_shared<YCOwnerVoiceTableViewCell>();
        cell->indexPath = path;
        cell->setContentWithModel(record);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<YCVoiceTableViewCell>(table.dequeueReusableCell(YCVoiceTableViewCell::kIdentifier));
    if (!cell)
        cell = std::make_shared<YCVoiceTableViewCell>();
    cell->indexPath = path;
    cell->cellType = 1;
    cell->setContentWithModel(record);
    return cell;
}
