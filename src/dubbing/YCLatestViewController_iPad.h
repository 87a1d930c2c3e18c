#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCNullView.h"
#include "dubbing/YCPullControls.h"
#include "dubbing/YCTitleHeadView.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCWorkRowEvents.h"
#include "dubbing/YCWorksSlices.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

// A dubber's works (type 1) or a film's other dubbings (type 0) on tablets: tiles of 345 × 320 in slices of
// six with a load-more footer, praise, the share menu (a tap anywhere closes it; no event is refused) and
// picking a work for the page beneath. A dubber's list also ends when it holds at most five works.
class YCLatestViewController_iPad : public ui::ViewController,
                                    public RequestManagerDelegate,
                                    public ui::CollectionViewDataSource,
                                    public ui::CollectionViewDelegate,
                                    public ui::GestureRecognizerDelegate,
                                    public YCWorkRowEvents::Rows {
public:
    YCLatestViewController_iPad();
    ~YCLatestViewController_iPad() override;

    void setWorksiPadType(int type) { slices_.worksType = type; }
    void setIpadVoiceModel(const YCVoiceDetailModel& model) { slices_.voiceModel = model; }
    const YCWorksSlices& slices() const { return slices_; }
    ui::CollectionView& collectionView() { return view(), *collectionView_; }
    YCTitleHeadView& titleHeadView() { return view(), *titleHeadView_; }
    YCNullView& nulliPadView() { return view(), *nulliPadView_; }
    YCSharePopup& sharePopup() { return view(), rowEvents_.sharePopup(); }

    void sendRequest();
    void refresh();
    void loadMoreiPadAction();
    void hideShareView() { rowEvents_.hideShareView(); }

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfItems(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collection, ui::IndexPath path) override;
    std::shared_ptr<ui::View> supplementaryView(ui::CollectionView&, bool footer, int section) override;
    void scrollViewDidScroll(ui::ScrollView&) override { pullControls_->didScroll(); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { hideShareView(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { pullControls_->didEndDragging(); }
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;
    const std::vector<YCVoiceModel>& rowRecords() override { return slices_.dataArray(); }
    ui::View* shareButtonAt(ui::IndexPath path) override;
    const ui::ImageView* coverAt(ui::IndexPath path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<YCLatestViewController_iPad> self();
    const YCVoiceModel* recordAt(const ui::UserInfo& userInfo) const;
    void handleSlice(const nlohmann::json& reply);
    void showNullView(int type);
    void reload();
    void pickWork(const ui::UserInfo& userInfo);
    void showPraise(std::size_t row, long long count);

    YCWorksSlices slices_;
    bool refreshBtn_ = false;
    YCWorkRowEvents rowEvents_{*this, *this, kRouterEventConfirmHeadEventNameiPadShare};
    std::shared_ptr<YCTitleHeadView> titleHeadView_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<YCNullView> nulliPadView_;
    std::shared_ptr<YCPullControls> pullControls_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
