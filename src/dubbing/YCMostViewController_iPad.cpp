/*
 * Puts one gallery list on the tablet screen and fills its cards from the rows that the base
 * controller hands out through dataArray(). loadView creates the views, viewDidLoad connects them
 * to the controller, and after that the overridden hooks turn requests for a reload, an empty-list
 * message or a new praise count into changes of those views. viewType() picks the variant: 0 shows
 * the segments above the list, 1 gives a non-empty list a footer. The hooks use the views
 * directly, so they must not run before loadView has finished.
 */
#include "dubbing/YCMostViewController_iPad.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCMostViewiPadCell.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCTitleHeadView.h"
#include "platform/ui/Device.h"
#include "platform/ui/WeakAction.h"

namespace {

// Height kept free between title bar and list: the segments start 8 points below the bar and are
// 34 high, which leaves 8 points beneath them.
constexpr double kSegmentArea = 50;

std::shared_ptr<ui::Button> titleButton(ui::View& bar, ui::Rect frame, const char* name, const ui::Image& picture)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setName(name);
    button->setImage(picture);
    bar.addSubview(button);
    return button;
}

}  // namespace

// The four names are the constants that YCMostViewiPadCell raises for play, comment and share and
// YCNullDataView raises for refresh, so a change of event on either side has to be made on both.
YCMostViewController_iPad::YCMostViewController_iPad(int viewType)
    : YCWorkListController("YCMostViewController_iPad", viewType,
                           {kRouterEventConfirmHeadEventNameiPadPlay, kRouterEventConfirmHeadEventNameiPadComment,
                            kRouterEventConfirmHeadEventNameiPadShare, kRouterEventNullRefreshiPad}),
      headerString_(titleOf(viewType))
{
}

// Works only once a shared_ptr owns the controller, so it must not be called from the constructor.
// The cast is needed because shared_from_this() yields a pointer to a base type.
std::shared_ptr<YCMostViewController_iPad> YCMostViewController_iPad::self()
{
    return std::static_pointer_cast<YCMostViewController_iPad>(shared_from_this());
}

void YCMostViewController_iPad::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    buildTitleBar(*root, w);
    // Only list type 0 gives up room for the segments; on the others the list begins directly
    // under the title bar and is 50 points taller.
    const double segment = viewType() == 0 ? kSegmentArea : 0, title = YCGalleryViews::titleHeight();
    segmentView_ = YCGalleryViews::topTenSegments({w / 4, title + 8, w / 2, 34});
    // The control is created for every type and merely hidden, so viewDidLoad and selectedSegment
    // can use it without asking for the type.
    segmentView_->setHidden(viewType() != 0);
    root->addSubview(segmentView_);
    // The empty-list view and the collection share this frame, so their stacking order decides
    // which one is seen. The collection is added later and therefore starts on top.
    const ui::Rect listFrame{0, title + segment, w, screen.height - title - segment};
    nullDataView_ = std::make_shared<YCNullDataView>(listFrame);
    nullDataView_->setHidden(true);
    root->addSubview(nullDataView_);
    collectionView_ = std::make_shared<ui::CollectionView>(
        listFrame, YCGalleryViews::tileGrid(w, {YCMostViewiPadCell::kWidth, YCMostViewiPadCell::kHeight}));
    collectionView_->setName("collectionView");
    collectionView_->registerCell(YCMostViewiPadCell::kIdentifier, [] { return std::make_shared<YCMostViewiPadCell>(); });
    root->addSubview(collectionView_);
    setView(root);
}

void YCMostViewController_iPad::buildTitleBar(ui::View& root, double width)
{
    // The gallery's one bar height, title type and refresh picture, its 44-point buttons in its middle.
    const double height = YCGalleryViews::titleHeight();
    titleHeadView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, height});
    titleHeadView_->setName("titleHeadView");
    titleHeadView_->setImage(ui::Image::named("Title.png"));
    titleHeadView_->setUserInteractionEnabled(true);
    root.addSubview(titleHeadView_);
    // The title takes the middle half of the bar, for example 256 to 768 on a width of 1024, which
    // keeps it clear of the buttons at both ends.
    titleLabel_ = YCGalleryViews::label(*titleHeadView_, {width / 4, 0, width / 2, height}, 24, ui::Color::whiteColor());
    titleLabel_->setFont(YCTitleHeadView::titleFont());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setText(headerString_);
    backButton_ = titleButton(*titleHeadView_, {10, (height - 44) / 2, 44, 44}, "back", ui::Image::named("fanhui.png"));
    // The 54 is the button's 44 points plus the same 10-point margin that the back button has on
    // the left.
    refreshButton_ = titleButton(*titleHeadView_, {width - 54, (height - 44) / 2, 44, 44}, "refresh",
                                 YCTitleHeadView::refreshPicture());
}

void YCMostViewController_iPad::viewDidLoad()
{
    auto me = self();
    backButton_->addTarget(ui::weakAction(self(), &YCMostViewController_iPad::goBack), ui::TouchUpInside);
    refreshButton_->addTarget(ui::weakAction(self(), &YCMostViewController_iPad::refreshFromTop), ui::TouchUpInside);
    segmentView_->addTarget(ui::weakAction(self(), &YCMostViewController_iPad::typeSelected), ui::ValueChanged);
    collectionView_->setDataSource(me);
    collectionView_->setDelegate(me);
    attachList(*collectionView_);
}

// The footer height is set before reloadData so that the reload works with the new value. Its
// condition must match the one in supplementaryView, or the layout would reserve room for a footer
// that is not supplied, or give a supplied one no height.
void YCMostViewController_iPad::reloadList()
{
    const bool footer = viewType() == 1 && !dataArray().empty();
    collectionView_->layout().footerReferenceSize = {10, footer ? YCCustomFooterView::kHeight : 0};
    collectionView_->reloadData();
}

void YCMostViewController_iPad::scrollToFirstRow() { collectionView_->setContentOffset({0, 0}); }

void YCMostViewController_iPad::showNullView(int type)
{
    nullDataView_->setContentWithNullType(type);
    nullDataView_->setHidden(false);
    // Unhiding alone would not be enough, because the collection lies over the same frame;
    // sendNullViewBack reverses this step.
    view().insertSubviewAbove(nullDataView_, collectionView_.get());
}

YCCustomFooterView* YCMostViewController_iPad::footerView()
{
    return dynamic_cast<YCCustomFooterView*>(collectionView_->supplementaryViewFor(true, 0));
}

// ---- collection

int YCMostViewController_iPad::numberOfItems(ui::CollectionView&, int) { return static_cast<int>(dataArray().size()); }

std::shared_ptr<ui::CollectionViewCell> YCMostViewController_iPad::cellForItem(ui::CollectionView& collection,
                                                                                ui::IndexPath path)
{
    // The static cast relies on loadView having registered this identifier with a factory that
    // makes YCMostViewiPadCell.
    auto cell = std::static_pointer_cast<YCMostViewiPadCell>(
        collection.dequeueReusableCell(YCMostViewiPadCell::kIdentifier, path));
    // Path and type go in before the content, because setContentWithModel passes both on; a reused
    // card would otherwise be filled with those of its former row.
    cell->indexPath = path;
    cell->cellTypeiPad = viewType() == 1 ? 1 : 0;
    cell->setContentWithModel(dataArray()[static_cast<std::size_t>(path.row)]);
    return cell;
}

std::shared_ptr<ui::View> YCMostViewController_iPad::supplementaryView(ui::CollectionView& collection, bool footer, int)
{
    if (!footer || viewType() != 1 || dataArray().empty())
        return nullptr;
    // The collection belongs to the controller and the footer to the collection, so a strong
    // capture would close a ring and keep the screen alive after it is dismissed.
    std::weak_ptr<YCMostViewController_iPad> weak = self();
    auto view = std::make_shared<YCCustomFooterView>(collection.bounds().size.width, [weak] {
        if (auto screen = weak.lock()) screen->loadMoreAction();
    });
    view->setThereIsMore(!isLoadMore());
    return view;
}

// Gives null when the collection has no card for the path, so callers must check. The button
// belongs to a reusable card and may soon stand for another work; do not keep the pointer.
ui::View* YCMostViewController_iPad::shareButtonAt(ui::IndexPath path)
{
    auto* cell = dynamic_cast<YCMostViewiPadCell*>(collectionView_->cellForItem(path));
    return cell ? &cell->shareButton() : nullptr;
}

const ui::ImageView* YCMostViewController_iPad::coverAt(ui::IndexPath path)
{
    auto* cell = dynamic_cast<YCMostViewiPadCell*>(collectionView_->cellForItem(path));
    return cell ? &cell->moveImageView() : nullptr;
}

// The row is looked up in section 0, and a row without a card at the moment is skipped.
void YCMostViewController_iPad::showPraise(std::size_t row, long long count)
{
    if (auto* cell = dynamic_cast<YCMostViewiPadCell*>(collectionView_->cellForItem({0, static_cast<int>(row)})))
        cell->praiseiPadView().showPraiseWithNumber(count);
}
