#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCPullControls.h"
#include "dubbing/YCWorkRowEvents.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the gallery's list screens share, on phones (a table) and tablets (a collection of cards): the list by
// kind (0 the hottest works, this month's or the all-time top ten by segment; 1 the newest works in pages of
// ten, at most 100 rows; 2 the best works), its requests and replies, the empty-list view, praise, the share
// menu and the routed events of the rows. A screen gives its list view, its empty-list view and its rows.
class YCWorkListController : public ui::ViewController,
                             public RequestManagerDelegate,
                             public ui::GestureRecognizerDelegate,
                             public YCWorkRowEvents::Rows {
public:
    static constexpr int kMaxRows = 100;
    static constexpr int kPageSize = 10;
    static constexpr double kSegmentDelay = 0.2;

    ~YCWorkListController() override;

    // "最热配音", "最新配音" or "最佳配音" by kind.
    static const char* titleOf(int viewType);

    int viewType() const { return viewType_; }
    const std::vector<YCVoiceModel>& dataArray() const { return dataArray_; }
    int pageNumber() const { return pageNumber_; }
    bool requestIsProcessing() const { return requestIsProcessing_; }
    // Whether the newest list has no more pages to offer (its load-more button reads "没有更多了").
    bool isLoadMore() const { return isLoadMore_; }
    YCSharePopup& sharePopup() { return view(), rowEvents_.sharePopup(); }
    YCPullControls& pullControls() { return view(), *pullControls_; }

    void sendRequest();
    void refresh();
    void loadMoreAction();
    // The segment of the hottest list changed: one request 0.2 s after the last change.
    void typeSelected();
    void hideShareView() { rowEvents_.hideShareView(); }
    // Page 1 again, then the first row at the top (the refresh buttons).
    void refreshFromTop();
    // Hides the loading panel and leaves the list.
    void goBack();

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

protected:
    // The routed event names of a screen's rows and empty-list view.
    struct EventNames {
        const char* play;
        const char* comment;
        const char* share;
        const char* nullRefresh;
    };

    YCWorkListController(const std::string& layout, int viewType, EventNames names);

    // Wires the share menu, the tap that closes it, and the pull controls of `list` (call from viewDidLoad).
    void attachList(ui::ScrollView& list);
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Forwarded by the screen from its list's delegate.
    void listDidScroll() { pullControls_->didScroll(); }
    void listWillBeginDragging() { hideShareView(); }
    void listDidEndDragging();

    // What the screen gives.
    virtual int selectedSegment() = 0;
    virtual void reloadList() = 0;
    virtual void scrollToFirstRow() = 0;
    // Sets the empty-list view's content for `type` and puts it in front of the list.
    virtual void showNullView(int type) = 0;
    // A successful reply: the empty-list view goes behind the list (the tablet also hides it).
    virtual void sendNullViewBack() = 0;
    virtual void willSendRequest() {}
    virtual void didReceiveRows() {}
    const std::vector<YCVoiceModel>& rowRecords() override { return dataArray_; }
    // A counted praise of the record at `row`.
    virtual void showPraise(std::size_t row, long long count) = 0;

private:
    std::shared_ptr<YCWorkListController> self();
    void handleList(int type, const nlohmann::json& reply);
    void fillRows(const nlohmann::json& data);
    void finishReload();
    void emptyListView(int type);
    void openWork(const ui::UserInfo& userInfo);

    int viewType_;
    EventNames names_;
    std::vector<YCVoiceModel> dataArray_;
    int pageNumber_ = 0;
    bool scrollToTop_ = false, allowMoreRequest_ = true, requestIsProcessing_ = false;
    bool isLoadMore_ = false;
    fnd::RunLoop::TaskId pendingRequest_ = 0;
    YCWorkRowEvents rowEvents_;
    std::shared_ptr<YCPullControls> pullControls_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
