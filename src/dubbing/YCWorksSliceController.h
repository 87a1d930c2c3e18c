#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCNullView.h"
#include "dubbing/YCPullControls.h"
#include "dubbing/YCTitleHeadView.h"
#include "dubbing/YCWorkRowEvents.h"
#include "dubbing/YCWorksSlices.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// What a dubber's works (type 1) and a film's other dubbings (type 0) share on phones (a table) and tablets
// (a collection of tiles), opened from a work's page: the title bar and the empty-list view around the list,
// slices of six with their replies and failures, the pull controls, praise, the share menu, and picking a work
// (post "selectDubbingID", back to the page, which shows it). A screen gives its list view and its rows.
class YCWorksSliceController : public ui::ViewController,
                               public RequestManagerDelegate,
                               public ui::GestureRecognizerDelegate,
                               public YCWorkRowEvents::Rows {
public:
    ~YCWorksSliceController() override;

    const YCWorksSlices& slices() const { return slices_; }
    bool isChangeViewController() const { return rowEvents_.isChangeViewController(); }
    YCTitleHeadView& headerView() { return view(), *headerView_; }
    YCNullView& nullView() { return view(), *nullView_; }
    YCSharePopup& sharePopup() { return view(), rowEvents_.sharePopup(); }
    YCPullControls& pullControls() { return view(), *pullControls_; }

    void sendRequest();
    void refresh();
    // The next slice; the "没有更多了" button and a pull-up after the last slice ask for nothing.
    void loadMoreAction();
    void hideShareView() { rowEvents_.hideShareView(); }

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;
    const std::vector<YCVoiceModel>& rowRecords() override { return slices_.dataArray(); }

protected:
    // What differs between the phone's rows and the tablet's tiles.
    struct Kind {
        const char* play;
        const char* comment;
        const char* share;
        // Tablets never refuse an event while the share menu closes, log each event, and keep the empty-list
        // view hidden above the list until it has something to say.
        bool tablet;
    };

    YCWorksSliceController(const std::string& layout, Kind kind);

    void loadView() override;
    // Called by the screen's viewDidLoad once its list has its data source and delegate.
    void attachList();
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Forwarded by the screen from its list's delegate.
    void listDidScroll() { pullControls_->didScroll(); }
    void listWillBeginDragging() { hideShareView(); }
    void listDidEndDragging() { pullControls_->didEndDragging(); }

    // What the screen gives: its list in `frame`, reloading it, a counted praise at `row`.
    virtual std::shared_ptr<ui::ScrollView> makeList(ui::Rect frame) = 0;
    virtual void reloadList() = 0;
    virtual void showPraise(std::size_t row, long long count) = 0;
    // A refresh starts again at the first slice.
    virtual void didRefresh() {}
    // A slice with works arrived (`first`: it was the first slice), before the list reloads.
    virtual void didReceiveSlice(bool /*first*/, bool /*empty*/) {}

    YCWorksSlices slices_;

private:
    std::shared_ptr<YCWorksSliceController> self();
    void handleSlice(const nlohmann::json& reply);
    void showNullView(int type);
    void pickWork(const ui::UserInfo& userInfo);

    Kind kind_;
    YCWorkRowEvents rowEvents_;
    std::shared_ptr<YCTitleHeadView> headerView_;
    std::shared_ptr<ui::ScrollView> list_;
    std::shared_ptr<YCNullView> nullView_;
    std::shared_ptr<YCPullControls> pullControls_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
