/*
 * Shows the slices of works kept by the base controller as table rows, in one of two cell kinds
 * chosen by worksType. The table's callbacks all read slices_.dataArray(), and a row index past
 * its end stands for the load-more row. That row's button calls loadMoreAction, and its title is
 * reset by a refresh and changed when a slice arrives with nothing more to follow. makeList has to
 * run before viewDidLoad, which uses the table it creates.
 */
#include "dubbing/YCLatestViewController.h"

#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCOwnerVoiceTableViewCell.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCVoiceTableViewCell.h"

namespace {

// The share button and cover of a row of either kind.
struct RowParts {
    ui::Button* share = nullptr;
    ui::ImageView* cover = nullptr;
};

// Tries both cell classes in turn. A null cell or the load-more row matches neither and gives two
// null pointers, so callers must check before use.
RowParts partsOf(ui::TableViewCell* cell)
{
    if (auto* owner = dynamic_cast<YCOwnerVoiceTableViewCell*>(cell))
        return {&owner->shareButton(), &owner->vocieImageView()};
    if (auto* film = dynamic_cast<YCVoiceTableViewCell*>(cell))
        return {&film->shareButton(), &film->vocieImageView()};
    return {};
}

}  // namespace

YCLatestViewController::YCLatestViewController()
    : YCWorksSliceController("YCLatestViewController",
                             {kRouterEventConfirmHeadEventNamePlay, kRouterEventConfirmHeadEventNameComment,
                              kRouterEventConfirmHeadEventNameShare, false})
{
}

std::shared_ptr<YCLatestViewController> YCLatestViewController::self()
{
    // Needs a shared_ptr that already owns the controller, so it must not be called from the
    // constructor.
    return std::static_pointer_cast<YCLatestViewController>(shared_from_this());
}

std::shared_ptr<ui::ScrollView> YCLatestViewController::makeList(ui::Rect frame)
{
    tableView_ = std::make_shared<ui::TableView>(frame);
    tableView_->setName("tableView");
    tableView_->setBackgroundColor(ui::Color::rgb(240, 240, 240));
    return tableView_;
}

void YCLatestViewController::viewDidLoad()
{
    auto me = self();
    tableView_->allowsSelection = false;
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    attachList();
}

void YCLatestViewController::didReceiveSlice(bool, bool)
{
    // Only the end of the list is recorded here; didRefresh puts the title back to "加载更多" when the
    // list starts over.
    if (!slices_.thereIsMore())
        loadMoreTitle_ = "没有更多了";
}

void YCLatestViewController::showPraise(std::size_t row, long long count)
{
    // The cell is looked up afresh, and when the row has no cell of either kind nothing is drawn.
    // Only the film row takes the count.
    auto* cell = tableView_->cellForRow({0, static_cast<int>(row)});
    if (auto* owner = dynamic_cast<YCOwnerVoiceTableViewCell*>(cell))
        owner->showPraise();
    else if (auto* film = dynamic_cast<YCVoiceTableViewCell*>(cell))
        film->praiseView().showPraiseWithNumber(count);
}

ui::View* YCLatestViewController::shareButtonAt(ui::IndexPath path) { return partsOf(tableView_->cellForRow(path)).share; }

const ui::ImageView* YCLatestViewController::coverAt(ui::IndexPath path) { return partsOf(tableView_->cellForRow(path)).cover; }

// ---- table

int YCLatestViewController::numberOfRows(ui::TableView&, int)
{
    const int works = static_cast<int>(slices_.dataArray().size());
    // Five works give five rows; six give seven, the last being the load-more row at index 6.
    return works + (works > 5 ? 1 : 0);
}

std::optional<double> YCLatestViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    if (static_cast<std::size_t>(path.row) >= slices_.dataArray().size())
        return YCGalleryViews::kLoadMoreHeight;
    // The test on worksType must match the one in cellForRow, or rows would get the height of the
    // other cell kind.
    return slices_.worksType == 1 ? YCOwnerVoiceTableViewCell::kHeight : YCVoiceTableViewCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> YCLatestViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const auto& records = slices_.dataArray();
    if (static_cast<std::size_t>(path.row) >= records.size()) {
        // The controller owns the table and the table holds this cell, so the button's callback
        // keeps only a weak pointer to avoid a cycle.
        std::weak_ptr<YCLatestViewController> weak = self();
        return YCGalleryViews::loadMoreCell(tableView_->bounds().size.width, loadMoreTitle_, [weak] {
            if (auto screen = weak.lock()) screen->loadMoreAction();
        });
    }
    const YCVoiceModel& record = records[static_cast<std::size_t>(path.row)];
    if (slices_.worksType == 1) {
        auto cell = std::dynamic_pointer_cast<YCOwnerVoiceTableViewCell>(
            table.dequeueReusableCell(YCOwnerVoiceTableViewCell::kIdentifier));
        // The table may have no cell to reuse, and the cast also gives null for another class;
        // either way a new cell is made.
        if (!cell)
            cell = std::make_shared<YCOwnerVoiceTableViewCell>();
        // Reused cells still carry the path of their former row, so it is set each time along with
        // the content.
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
