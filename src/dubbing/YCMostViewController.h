/*
 * Declares a phone list screen that is its own table's data source and delegate. The base
 * controller holds the works and the paging, and drives the screen through the protected
 * overrides; in return the table's scroll events are passed on to the base. The views exist only
 * after loadView, which is why the public accessors ask for view() first.
 */
#pragma once

#include "dubbing/YCNullView.h"
#include "dubbing/YCTitleHeadView.h"
#include "dubbing/YCWorkListController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

#include <memory>

// One list of the gallery on phones: a table of rows below the gallery's title bar, with a load-more row at the
// end of the newest list.
class YCMostViewController : public YCWorkListController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
public:
    explicit YCMostViewController(int viewType);

    // The comma operator evaluates view() first and discards its result, so that the screen is
    // loaded before the pointer is dereferenced. The accessors below do the same.
    ui::TableView& tableView() { return view(), *tableView_; }
    ui::SegmentedControl& segmentControl() { return view(), *segmentControl_; }
    YCNullView& nullView() { return view(), *nullView_; }
    YCTitleHeadView& headerView() { return view(), *headerView_; }
    // The title of the load-more row's button.
    std::string loadMoreTitle() const { return isLoadMore() ? "没有更多了" : "加载更多"; }
    // Whether the empty-list view is in front of the list.
    bool isNullViewInFront();

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView&) override { listDidScroll(); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { listWillBeginDragging(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { listDidEndDragging(); }

protected:
    void loadView() override;
    void viewDidLoad() override;

    // Reads the member directly, without view(), so loadView must already have run.
    int selectedSegment() override { return segmentControl_->selectedSegmentIndex(); }
    void reloadList() override { tableView_->reloadData(); }
    void scrollToFirstRow() override;
    void showNullView(int type) override;
    void sendNullViewBack() override { view().sendSubviewToBack(nullView_.get()); }
    ui::View* shareButtonAt(ui::IndexPath path) override;
    const ui::ImageView* coverAt(ui::IndexPath path) override;
    void showPraise(std::size_t row, long long count) override;

private:
    std::shared_ptr<YCMostViewController> self();
    std::shared_ptr<ui::TableViewCell> loadMoreCell();
    // True only for view type 1 with at least kPageSize works; a shorter list gets no extra row.
    bool hasLoadMoreRow() const;

    // These pointers are null until loadView fills them.
    std::shared_ptr<YCTitleHeadView> headerView_;
    std::shared_ptr<ui::View> segmentView_;
    std::shared_ptr<ui::SegmentedControl> segmentControl_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<YCNullView> nullView_;
};
