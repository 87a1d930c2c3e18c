#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCNullView.h"
#include "dubbing/YCPullControls.h"
#include "dubbing/YCTitleHeadView.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCWorkRowEvents.h"
#include "dubbing/YCWorksSlices.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

// A dubber's works (type 1) or the other dubbings of a film (type 0) on phones, opened from a work's page:
// slices of six, praise, the share menu, and picking a work (back to the page, which shows it).
class YCLatestViewController : public ui::ViewController,
                               public RequestManagerDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::GestureRecognizerDelegate,
                               public YCWorkRowEvents::Rows {
public:
    YCLatestViewController();
    ~YCLatestViewController() override;

    void setWorksType(int type) { slices_.worksType = type; }
    void setVoiceModel(const YCVoiceDetailModel& model) { slices_.voiceModel = model; }
    const YCWorksSlices& slices() const { return slices_; }
    const std::string& loadMoreTitle() const { return loadMoreTitle_; }
    bool isChangeViewController() const { return rowEvents_.isChangeViewController(); }
    ui::TableView& tableView() { return view(), *tableView_; }
    YCTitleHeadView& headerView() { return view(), *headerView_; }
    YCNullView& nullView() { return view(), *nullView_; }
    YCSharePopup& sharePopup() { return view(), rowEvents_.sharePopup(); }
    YCPullControls& pullControls() { return view(), *pullControls_; }

    void sendRequest();
    void refresh();
    void loadMoreAction();
    void hideShareView() { rowEvents_.hideShareView(); }

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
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
    std::shared_ptr<YCLatestViewController> self();
    void handleSlice(const nlohmann::json& reply);
    void showNullView(int type);
    void pickWork(const ui::UserInfo& userInfo);
    void showPraise(std::size_t row, long long count);

    YCWorksSlices slices_;
    std::string loadMoreTitle_ = "加载更多";
    YCWorkRowEvents rowEvents_{*this, *this, kRouterEventConfirmHeadEventNameShare};
    std::shared_ptr<YCTitleHeadView> headerView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<YCNullView> nullView_;
    std::shared_ptr<YCPullControls> pullControls_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
