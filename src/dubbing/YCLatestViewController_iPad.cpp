#include "dubbing/YCLatestViewController_iPad.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCCustomFooterView.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCMostViewiPadCell.h"
#include "dubbing/YCOwnerVoiceiPadCell.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"

namespace {

// The share button and cover of a tile of either kind.
struct TileParts {
    ui::Button* share = nullptr;
    ui::ImageView* cover = nullptr;
};

TileParts partsOf(ui::CollectionViewCell* cell)
{
    if (auto* owner = dynamic_cast<YCOwnerVoiceiPadCell*>(cell))
        return {&owner->shareButton(), &owner->vocieImageView()};
    if (auto* film = dynamic_cast<YCMostViewiPadCell*>(cell))
        return {&film->shareButton(), &film->moveImageView()};
    return {};
}

}  // namespace

YCLatestViewController_iPad::YCLatestViewController_iPad() : ui::ViewController("YCLatestViewController_iPad") {}

YCLatestViewController_iPad::~YCLatestViewController_iPad() = default;

std::shared_ptr<YCLatestViewController_iPad> YCLatestViewController_iPad::self()
{
    return std::static_pointer_cast<YCLatestViewController_iPad>(shared_from_this());
}

void YCLatestViewController_iPad::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    titleHeadView_ = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, w, top});
    root->addSubview(titleHeadView_);
    const ui::Rect listFrame{0, top, w, screen.height - top};
    ui::CollectionViewFlowLayout layout;
    layout.itemSize = {345, 320};
    layout.sectionInset = {5, 5, 5, 5};
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 10;
    collectionView_ = std::make_shared<ui::CollectionView>(listFrame, layout);
    collectionView_->setName("collectionView");
    root->addSubview(collectionView_);
    nulliPadView_ = std::make_shared<YCNullView>(listFrame);
    nulliPadView_->setHidden(true);
    root->addSubview(nulliPadView_);
    setView(root);
}

void YCLatestViewController_iPad::viewDidLoad()
{
    auto me = self();
    std::weak_ptr<YCLatestViewController_iPad> weak = me;
    titleHeadView_->setRefreshImage("yc_filemVoice_refresh_iPad");
    collectionView_->setDataSource(me);
    collectionView_->setDelegate(me);
    collectionView_->registerCell(YCOwnerVoiceiPadCell::kIdentifier, [] { return std::make_shared<YCOwnerVoiceiPadCell>(); });
    collectionView_->registerCell(YCMostViewiPadCell::kIdentifier, [] { return std::make_shared<YCMostViewiPadCell>(); });
    rowEvents_.attach(collectionView_.get(), me);
    pullControls_ = YCPullControls::attach(
        *collectionView_,
        [weak] {
            if (auto screen = weak.lock()) screen->refresh();
        },
        [weak] {
            if (auto screen = weak.lock()) screen->loadMoreiPadAction();
        });
    pullControls_->setPullUpEnabled(true);
}

void YCLatestViewController_iPad::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    titleHeadView_->setTitle(slices_.title());
    RequestManager::sharedRequestManager()->addDelegate(self());
    if (!rowEvents_.takeChangeViewController())
        sendRequest();
}

void YCLatestViewController_iPad::viewDidDisappear(bool)
{
    // A reply the screen no longer hears would leave its loading panel over the next screen.
    RequestManager::sharedRequestManager()->removeDelegate(self());
    slices_.requestEnded();
    YCGalleryViews::hide(hud_);
}

// ---- slices

void YCLatestViewController_iPad::sendRequest()
{
    nulliPadView_->setHidden(true);
    if (slices_.sendRequest())
        hud_ = YCGalleryViews::showLoading("数据加载中...");
}

void YCLatestViewController_iPad::refresh()
{
    slices_.refresh();
    refreshBtn_ = true;
    sendRequest();
}

void YCLatestViewController_iPad::loadMoreiPadAction()
{
    // The "没有更多了" button and a pull-up after the last slice ask for nothing; the pull control is let go on
    // the next turn of the loop, after it has marked itself loading.
    if (slices_.loadMore()) {
        sendRequest();
        return;
    }
    std::weak_ptr<YCLatestViewController_iPad> weak = self();
    fnd::RunLoop::main()->post([weak] {
        if (auto screen = weak.lock()) screen->pullControls_->endRefreshing();
    });
}

void YCLatestViewController_iPad::requestTypeDidFinish(int type, const RequestObject& result,
                                                        const RequestObject& userData)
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
        view().sendSubviewToBack(nulliPadView_.get());
}

void YCLatestViewController_iPad::handleSlice(const nlohmann::json& reply)
{
    const bool first = slices_.pageNumber() == 0;
    const YCWorksSlices::Outcome outcome = slices_.accept(reply);
    if (outcome.failed)
        showNullView(1);
    if (outcome.hasData) {
        if (outcome.empty) {
            ui::Hint::show(slices_.emptyHint());
            showNullView(0);
        } else if (first) {
            nulliPadView_->setHidden(true);
        }
        if (slices_.worksType == 1 && slices_.dataArray().size() <= 5)
            slices_.stop();
        reload();
    }
    pullControls_->endRefreshing();
}

void YCLatestViewController_iPad::reload()
{
    const auto& records = slices_.dataArray();
    const bool footer = !records.empty() && (slices_.pageNumber() > 0 || records.size() >= 6);
    collectionView_->layout().footerReferenceSize = {10, footer ? YCCustomFooterView::kHeight : 0};
    collectionView_->reloadData();
}

void YCLatestViewController_iPad::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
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

void YCLatestViewController_iPad::showNullView(int type)
{
    pullControls_->endRefreshing();
    nulliPadView_->setContentWithNullType(type);
    nulliPadView_->setHidden(false);
    view().bringSubviewToFront(nulliPadView_.get());
}

void YCLatestViewController_iPad::showPraise(std::size_t row, long long count)
{
    auto* cell = collectionView_->cellForItem({0, static_cast<int>(row)});
    if (auto* owner = dynamic_cast<YCOwnerVoiceiPadCell*>(cell))
        owner->showPraise();
    else if (auto* film = dynamic_cast<YCMostViewiPadCell*>(cell))
        film->praiseiPadView().showPraiseWithNumber(count);
}

// ---- events

void YCLatestViewController_iPad::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    fnd::Log::info("gallery", "eventName: " + name);
    if (name == kRouterEventConfirmHeadEventNameBack) {
        YCGalleryViews::hide(hud_);
        YCGalleryViews::pop(*this);
    } else if (name == kRouterEventConfirmHeadEventNameRefresh) {
        refresh();
    } else if (name == kRouterEventConfirmHeadEventNameiPadPlay || name == kRouterEventConfirmHeadEventNameiPadComment) {
        pickWork(userInfo);
    } else {
        rowEvents_.handle(name, userInfo);
    }
}

void YCLatestViewController_iPad::pickWork(const ui::UserInfo& userInfo)
{
    const YCVoiceModel* record = slices_.recordAt(userInfo);
    if (!record)
        return;
    YCWorksSlices::postSelection(*record);
    YCGalleryViews::hide(hud_);
    YCGalleryViews::pop(*this);
}

ui::View* YCLatestViewController_iPad::shareButtonAt(ui::IndexPath path) { return partsOf(collectionView_->cellForItem(path)).share; }

const ui::ImageView* YCLatestViewController_iPad::coverAt(ui::IndexPath path) { return partsOf(collectionView_->cellForItem(path)).cover; }

bool YCLatestViewController_iPad::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // The menu's own filter closes it; tablets never refuse the touch's events.
    return rowEvents_.shouldReceiveTouch(touch.view);
}

// ---- tiles

int YCLatestViewController_iPad::numberOfItems(ui::CollectionView&, int)
{
    return static_cast<int>(slices_.dataArray().size());
}

std::shared_ptr<ui::CollectionViewCell> YCLatestViewController_iPad::cellForItem(ui::CollectionView& collection,
                                                                                 ui::IndexPath path)
{
    const YCVoiceModel& record = slices_.dataArray()[static_cast<std::size_t>(path.row)];
    if (slices_.worksType == 1) {
        auto cell = std::static_pointer_cast<YCOwnerVoiceiPadCell>(
            collection.dequeueReusableCell(YCOwnerVoiceiPadCell::kIdentifier, path));
        cell->indexPath = path;
        cell->setContentWithModel(record);
        if (refreshBtn_)
            cell->praiseButton().setImage(ui::Image::named("yc_filemVoice_unpraised"));
        return cell;
    }
    auto cell = std::static_pointer_cast<YCMostViewiPadCell>(
        collection.dequeueReusableCell(YCMostViewiPadCell::kIdentifier, path));
    cell->indexPath = path;
    cell->cellTypeiPad = 1;
    cell->setContentWithModel(record);
    if (refreshBtn_)
        cell->praiseiPadView().praiseBtn().setImage(ui::Image::named("yc_filemVoice_unpraised"));
    return cell;
}

std::shared_ptr<ui::View> YCLatestViewController_iPad::supplementaryView(ui::CollectionView& collection, bool footer,
                                                                         int)
{
    if (!footer)
        return nullptr;
    std::weak_ptr<YCLatestViewController_iPad> weak = self();
    auto view = std::make_shared<YCCustomFooterView>(collection.bounds().size.width, [weak] {
        if (auto screen = weak.lock()) screen->loadMoreiPadAction();
    });
    view->setThereIsMore(slices_.thereIsMore());
    return view;
}
