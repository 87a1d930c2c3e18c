#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCNullView.h"
#include "dubbing/YCPraiseSender.h"
#include "dubbing/YCPullControls.h"
#include "dubbing/YCSharePopup.h"
#include "dubbing/YCTitleHeadView.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// One list of the gallery on phones, by kind: 0 the hottest works (this month's or the all-time top ten, by
// segment), 1 the newest works (pages of ten, at most 100 rows), 2 the best works. Rows open the work page,
// praise the work or open the share menu.
class YCMostViewController : public ui::ViewController,
                             public RequestManagerDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::GestureRecognizerDelegate {
public:
    static constexpr int kMaxRows = 100;
    static constexpr double kSegmentDelay = 0.2;

    explicit YCMostViewController(int viewType);
    ~YCMostViewController() override;

    int viewType() const { return viewType_; }
    const std::vector<YCVoiceModel>& dataArray() const { return dataArray_; }
    int pageNumber() const { return pageNumber_; }
    bool requestIsProcessing() const { return requestIsProcessing_; }
    bool isChangeViewController() const { return isChangeViewController_; }
    ui::TableView& tableView() { return view(), *tableView_; }
    ui::SegmentedControl& segmentControl() { return view(), *segmentControl_; }
    YCNullView& nullView() { return view(), *nullView_; }
    YCTitleHeadView& headerView() { return view(), *headerView_; }
    YCSharePopup& sharePopup() { return view(), *sharePopup_; }
    YCPullControls& pullControls() { return view(), *pullControls_; }
    // The title of the load-more row's button.
    const std::string& loadMoreTitle() const { return loadMoreTitle_; }
    // Whether the empty-list view is in front of the list.
    bool isNullViewInFront();

    void sendRequest();
    void refresh();
    void loadMoreAction();
    void typeSelected();
    void hideShareView() { sharePopup_->hide(); }

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { hideShareView(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<YCMostViewController> self();
    void handleList(int type, const nlohmann::json& reply);
    void fillRows(const nlohmann::json& data);
    void finishReload();
    void showNullView(int type);
    void openShare(const ui::UserInfo& userInfo);
    void shareToTimeline();
    void openWork(const ui::UserInfo& userInfo);
    std::shared_ptr<ui::TableViewCell> loadMoreCell();
    bool hasLoadMoreRow() const;

    int viewType_;
    std::vector<YCVoiceModel> dataArray_;
    int pageNumber_ = 0;
    bool isChangeViewController_ = false, scrollToTop_ = false, allowMoreRequest_ = true, requestIsProcessing_ = false;
    std::optional<ui::IndexPath> shareIndexPath_;
    std::string loadMoreTitle_ = "加载更多";
    fnd::RunLoop::TaskId pendingRequest_ = 0;
    YCPraiseSender praise_;
    std::shared_ptr<YCTitleHeadView> headerView_;
    std::shared_ptr<ui::View> segmentView_;
    std::shared_ptr<ui::SegmentedControl> segmentControl_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<YCNullView> nullView_;
    std::unique_ptr<YCSharePopup> sharePopup_;
    std::shared_ptr<YCPullControls> pullControls_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
