#pragma once

#include "dubbing/YCWorksSliceController.h"
#include "platform/ui/CollectionView.h"

#include <memory>

// A dubber's works (type 1) or a film's other dubbings (type 0) on tablets: tiles of 345 × 320 with a load-more
// footer. A tap anywhere closes the share menu and no event is refused. A dubber's list also ends when it holds
// at most five works.
class YCLatestViewController_iPad : public YCWorksSliceController,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegate {
public:
    YCLatestViewController_iPad();

    void setWorksiPadType(int type) { slices_.worksType = type; }
    void setIpadVoiceModel(const YCVoiceDetailModel& model) { slices_.voiceModel = model; }
    ui::CollectionView& collectionView() { return view(), *collectionView_; }
    YCTitleHeadView& titleHeadView() { return headerView(); }
    YCNullView& nulliPadView() { return nullView(); }
    void loadMoreiPadAction() { loadMoreAction(); }

    int numberOfItems(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collection, ui::IndexPath path) override;
    std::shared_ptr<ui::View> supplementaryView(ui::CollectionView&, bool footer, int section) override;
    void scrollViewDidScroll(ui::ScrollView&) override { listDidScroll(); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { listWillBeginDragging(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { listDidEndDragging(); }
    ui::View* shareButtonAt(ui::IndexPath path) override;
    const ui::ImageView* coverAt(ui::IndexPath path) override;

protected:
    void viewDidLoad() override;
    std::shared_ptr<ui::ScrollView> makeList(ui::Rect frame) override;
    void reloadList() override;
    void showPraise(std::size_t row, long long count) override;
    void didRefresh() override { refreshBtn_ = true; }
    void didReceiveSlice(bool first, bool empty) override;

private:
    std::shared_ptr<YCLatestViewController_iPad> self();

    bool refreshBtn_ = false;
    std::shared_ptr<ui::CollectionView> collectionView_;
};
