/*
 * Shows the slices of works kept by the base controller as a grid of tiles, with worksType
 * choosing between two tile kinds. Loading more is offered by a footer instead of an extra tile,
 * so item indexes match the records one to one. Each reload first decides whether the footer has
 * any height, then the collection asks for tiles and footer again. makeList must have created the
 * collection before viewDidLoad registers the cells and connects the callbacks.
 */
#include "dubbing/YCLatestViewController_iPad.h"

#include "dubbing/YCCustomFooterView.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCMostViewiPadCell.h"
#include "dubbing/YCOwnerVoiceiPadCell.h"
#include "dubbing/YCRouterEvents.h"

namespace {

// The share button and cover of a tile of either kind.
struct TileParts {
    ui::Button* share = nullptr;
    ui::ImageView* cover = nullptr;
};

// Both pointers are null when the cell is null or of neither kind, so callers must check them.
TileParts partsOf(ui::CollectionViewCell* cell)
{
    if (auto* owner = dynamic_cast<YCOwnerVoiceiPadCell*>(cell))
        return {&owner->shareButton(), &owner->vocieImageView()};
    if (auto* film = dynamic_cast<YCMostViewiPadCell*>(cell))
        return {&film->shareButton(), &film->moveImageView()};
    return {};
}

}  // namespace

YCLatestViewController_iPad::YCLatestViewController_iPad()
    : YCWorksSliceController("YCLatestViewController_iPad",
                             {kRouterEventConfirmHeadEventNameiPadPlay, kRouterEventConfirmHeadEventNameiPadComment,
                              kRouterEventConfirmHeadEventNameiPadShare, true})
{
}

std::shared_ptr<YCLatestViewController_iPad> YCLatestViewController_iPad::self()
{
    return std::static_pointer_cast<YCLatestViewController_iPad>(shared_from_this());
}

std::shared_ptr<ui::ScrollView> YCLatestViewController_iPad::makeList(ui::Rect frame)
{
    // The grid is laid out once with the owner tile's size, and tiles of both kinds are placed in
    // it.
    collectionView_ = std::make_shared<ui::CollectionView>(
        frame, YCGalleryViews::tileGrid(frame.size.width, {YCOwnerVoiceiPadCell::kWidth, YCOwnerVoiceiPadCell::kHeight}));
    collectionView_->setName("collectionView");
    return collectionView_;
}

void YCLatestViewController_iPad::viewDidLoad()
{
    auto me = self();
    collectionView_->setDataSource(me);
    collectionView_->setDelegate(me);
    // Both kinds are registered before the list is attached, because cellForItem relies on
    // dequeuing to supply a cell: it casts statically and has no fallback that creates one.
    collectionView_->registerCell(YCOwnerVoiceiPadCell::kIdentifier, [] { return std::make_shared<YCOwnerVoiceiPadCell>(); });
    collectionView_->registerCell(YCMostViewiPadCell::kIdentifier, [] { return std::make_shared<YCMostViewiPadCell>(); });
    attachList();
}

void YCLatestViewController_iPad::didReceiveSlice(bool first, bool empty)
{
    // The empty-list view is hidden once the first slice brings works; later slices leave it as it
    // is.
    if (!empty && first)
        nulliPadView().setHidden(true);
    // Applies to type 1 only: with five works in total the slices are stopped, with six they go
    // on. It runs on the accumulated list, not on the size of the latest slice.
    if (slices_.worksType == 1 && slices_.dataArray().size() <= 5)
        slices_.stop();
}

void YCLatestViewController_iPad::reloadList()
{
    const auto& records = slices_.dataArray();
    // On page 0 the footer needs at least six records: three give none, six give one. On later
    // pages any non-empty list has it.
    const bool footer = !records.empty() && (slices_.pageNumber() > 0 || records.size() >= 6);
    // Set before reloadData so that the reload works with the new footer height; a height of 0
    // leaves no room for it.
    collectionView_->layout().footerReferenceSize = {10, footer ? YCCustomFooterView::kHeight : 0};
    collectionView_->reloadData();
}

void YCLatestViewController_iPad::showPraise(std::size_t row, long long count)
{
    // Nothing happens when the item has no tile at the moment. The count is used only by the film
    // tile.
    auto* cell = collectionView_->cellForItem({0, static_cast<int>(row)});
    if (auto* owner = dynamic_cast<YCOwnerVoiceiPadCell*>(cell))
        owner->showPraise();
    else if (auto* film = dynamic_cast<YCMostViewiPadCell*>(cell))
        film->praiseiPadView().showPraiseWithNumber(count);
}

ui::View* YCLatestViewController_iPad::shareButtonAt(ui::IndexPath path) { return partsOf(collectionView_->cellForItem(path)).share; }

const ui::ImageView* YCLatestViewController_iPad::coverAt(ui::IndexPath path) { return partsOf(collectionView_->cellForItem(path)).cover; }

// ---- tiles

int YCLatestViewController_iPad::numberOfItems(ui::CollectionView&, int)
{
    return static_cast<int>(slices_.dataArray().size());
}

std::shared_ptr<ui::CollectionViewCell> YCLatestViewController_iPad::cellForItem(ui::CollectionView& collection,
                                                                                 ui::IndexPath path)
{
    // The index needs no range check as long as the collection was reloaded after the records
    // changed, since numberOfItems returns exactly their number.
    const YCVoiceModel& record = slices_.dataArray()[static_cast<std::size_t>(path.row)];
    if (slices_.worksType == 1) {
        auto cell = std::static_pointer_cast<YCOwnerVoiceiPadCell>(
            collection.dequeueReusableCell(YCOwnerVoiceiPadCell::kIdentifier, path));
        cell->indexPath = path;
        cell->setContentWithModel(record);
        // Must follow setContentWithModel, so that after a refresh this picture replaces whatever
        // the content had set.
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
    // Only footers are supplied; a request for a header gets null.
    if (!footer)
        return nullptr;
    // The footer sits inside a collection this controller owns, so its callback holds the
    // controller weakly.
    std::weak_ptr<YCLatestViewController_iPad> weak = self();
    auto view = std::make_shared<YCCustomFooterView>(collection.bounds().size.width, [weak] {
        if (auto screen = weak.lock()) screen->loadMoreAction();
    });
    // A new footer is made for each request, so it reads the current paging state here and needs
    // no later update from this class.
    view->setThereIsMore(slices_.thereIsMore());
    return view;
}
