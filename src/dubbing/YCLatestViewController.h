#pragma once

#include "dubbing/YCWorksSliceController.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>

// A dubber's works (type 1) or the other dubbings of a film (type 0) on phones, opened from a work's page:
// rows of the dubber's or the film's works with a load-more row once six have come.
class YCLatestViewController : public YCWorksSliceController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    YCLatestViewController();

    void setWorksType(int type) { slices_.worksType = type; }
    void setVoiceModel(const YCVoiceDetailModel& model) { slices_.voiceModel = model; }
    const std::string& loadMoreTitle() const { return loadMoreTitle_; }
    ui::TableView& tableView() { return view(), *tableView_; }

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView&) override { listDidScroll(); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { listWillBeginDragging(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { listDidEndDragging(); }
    ui::View* shareButtonAt(ui::IndexPath path) override;
    const ui::ImageView* coverAt(ui::IndexPath path) override;

protected:
    void viewDidLoad() override;
    std::shared_ptr<ui::ScrollView> makeList(ui::Rect frame) override;
    void reloadList() override { tableView_->reloadData(); }
    void showPraise(std::size_t row, long long count) override;
    void didRefresh() override { loadMoreTitle_ = "加载更多"; }
    void didReceiveSlice(bool first, bool empty) override;

private:
    std::shared_ptr<YCLatestViewController> self();

    std::string loadMoreTitle_ = "加载更多";
    std::shared_ptr<ui::TableView> tableView_;
};
