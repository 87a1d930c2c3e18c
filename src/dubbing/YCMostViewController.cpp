/*
 * Builds one gallery list screen and feeds its table from the works held by the base controller.
 * loadView stacks title bar, segments, empty-list view and table; viewDidLoad then connects the
 * callbacks and attaches the list. viewType decides the layout: type 0 shows the segments, type 1
 * can end in a load-more row. The base controller reaches the screen through small overrides that
 * reload, scroll, show praise or change which of table and empty-list view lies in front.
 */
#include "dubbing/YCMostViewController.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCVoiceTableViewCell.h"
#include "platform/ui/Device.h"
#include "platform/ui/WeakAction.h"

namespace {

// Leaves 6 points above and below the 30-point segmented control placed in it by loadView.
constexpr double kSegmentHeight = 42;

}  // namespace

YCMostViewController::YCMostViewController(int viewType)
    : YCWorkListController("YCMostViewController", viewType,
                           {kRouterEventConfirmHeadEventNamePlay, kRouterEventConfirmHeadEventNameComment,
                            kRouterEventConfirmHeadEventNameShare, kRouterEventConfirmNullEventNameRefresh})
{
}

std::shared_ptr<YCMostViewController> YCMostViewController::self()
{
    return std::static_pointer_cast<YCMostViewController>(shared_from_this());
}

void YCMostViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    // titledPage also fills headerView_, which viewDidLoad uses.
    auto root = YCGalleryViews::titledPage(headerView_);
    const double segment = viewType() == 0 ? kSegmentHeight : 0;
    segmentView_ = std::make_shared<ui::View>(ui::Rect{0, top, w, segment});
    segmentView_->setBackgroundColor(ui::Color::whiteColor());
    segmentView_->setHidden(viewType() != 0);
    // Created for every view type, even when its parent is hidden, because viewDidLoad and
    // selectedSegment use it without a null check.
    segmentControl_ = YCGalleryViews::topTenSegments({20, 6, w - 40, 30});
    segmentView_->addSubview(segmentControl_);
    root->addSubview(segmentView_);
    // On a screen 667 high with a 44-point title, type 0 starts the list at 86 with height 581;
    // other types start at 44 with height 623.
    const ui::Rect listFrame{0, top + segment, w, screen.height - top - segment};
    nullView_ = std::make_shared<YCNullView>(listFrame);
    // Added before the table and with the same frame, so it starts out covered by the table until
    // showNullView brings it forward.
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
    headerView_->setTitle(titleOf(viewType()));
    headerView_->showRefresh();
    segmentControl_->addTarget(ui::weakAction(self(), &YCMostViewController::typeSelected), ui::ValueChanged);
    tableView_->allowsSelection = false;
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    attachList(*tableView_);
}

void YCMostViewController::scrollToFirstRow()
{
    tableView_->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
}

void YCMostViewController::showNullView(int type)
{
    nullView_->setContentWithNullType(type);
    view().bringSubviewToFront(nullView_.get());
}

bool YCMostViewController::isNullViewInFront()
{
    const auto& subviews = view().subviews();
    // Subviews are ordered back to front, so walking from the end meets the frontmost first.
    // Whichever of the two views comes up first decides the answer; other views, such as the title
    // bar, are passed over.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (it->get() == nullView_.get())
            return true;
        if (it->get() == tableView_.get())
            return false;
    }
    return false;
}

ui::View* YCMostViewController::shareButtonAt(ui::IndexPath path)
{
    // The cast gives null for a missing cell and for the load-more row, and the caller then gets
    // null instead of a button.
    auto* cell = dynamic_cast<YCVoiceTableViewCell*>(tableView_->cellForRow(path));
    return cell ? &cell->shareButton() : nullptr;
}

const ui::ImageView* YCMostViewController::coverAt(ui::IndexPath path)
{
    auto* cell = dynamic_cast<YCVoiceTableViewCell*>(tableView_->cellForRow(path));
    return cell ? &cell->vocieImageView() : nullptr;
}

void YCMostViewController::showPraise(std::size_t row, long long count)
{
    // A row that has no work cell right now is skipped.
    if (auto* cell = dynamic_cast<YCVoiceTableViewCell*>(tableView_->cellForRow({0, static_cast<int>(row)})))
        cell->praiseView().showPraiseWithNumber(count);
}

// ---- table

bool YCMostViewController::hasLoadMoreRow() const { return viewType() == 1 && dataArray().size() >= kPageSize; }

int YCMostViewController::numberOfRows(ui::TableView&, int)
{
    // The extra row comes last, so its index equals the number of works. heightForRow and
    // cellForRow recognise it by that.
    return static_cast<int>(dataArray().size()) + (hasLoadMoreRow() ? 1 : 0);
}

std::optional<double> YCMostViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    return static_cast<std::size_t>(path.row) < dataArray().size() ? YCVoiceTableViewCell::kHeight : YCGalleryViews::kLoadMoreHeight;
}

std::shared_ptr<ui::TableViewCell> YCMostViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    if (static_cast<std::size_t>(path.row) >= dataArray().size())
        return loadMoreCell();
    // An empty reuse pool or a cell of another class gives null here, and a new cell is made.
    auto cell = std::dynamic_pointer_cast<YCVoiceTableViewCell>(table.dequeueReusableCell(YCVoiceTableViewCell::kIdentifier));
    if (!cell)
        cell = std::make_shared<YCVoiceTableViewCell>();
    cell->indexPath = path;
    // Set before the content, and again on each reuse.
    cell->cellType = viewType() == 1 ? 1 : 0;
    cell->setContentWithModel(dataArray()[static_cast<std::size_t>(path.row)]);
    return cell;
}

std::shared_ptr<ui::TableViewCell> YCMostViewController::loadMoreCell()
{
    // The cell belongs to the table and the table to this controller, so a strong pointer in the
    // callback would form a cycle.
    std::weak_ptr<YCMostViewController> weak = self();
    return YCGalleryViews::loadMoreCell(tableView_->bounds().size.width, loadMoreTitle(), [weak] {
        if (auto screen = weak.lock()) screen->loadMoreAction();
    });
}
