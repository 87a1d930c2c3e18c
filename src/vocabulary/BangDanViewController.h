#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"
#include "vocabulary/RankBoard.h"

#include <memory>
#include <string>

// The word game's leaderboards (request 47): best single scores by class, grade or everybody, paged by a
// load-more control, or the vocabulary masters of the school and of the grade in two sections. Two
// selectors open option panels over a transparent overlay; a tap outside the options closes it.
class BangDanViewController : public ui::ViewController,
                              public RequestManagerDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::GestureRecognizerDelegate,
                              public EVTableExtendLoadViewDelegate {
public:
    BangDanViewController();
    ~BangDanViewController() override;

    const RankBoard& board() const { return board_; }
    int page() const { return page_; }
    ui::Button& typeOne() { return view(), *typeOne_; }
    ui::Button& typeTwo() { return view(), *typeTwo_; }
    ui::Button& typeOneIcon() { return view(), *typeOneIcon_; }
    ui::Button& typeTwoIcon() { return view(), *typeTwoIcon_; }
    ui::TableView& tableView() { return view(), *tableView_; }
    EVTableExtendLoadView& loadMoreView() { return view(), *loadMore_; }
    // The options overlay while it is open.
    ui::View* overlay() const { return overlay_.get(); }
    // Whether the load-more control still asks for pages.
    bool isPaging() const { return paging_; }
    // The load-more action: asks for the next page.
    void loadData();

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfSections(ui::TableView&) override { return board_.sectionCount(); }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::string titleForHeader(ui::TableView&, int section) override { return board_.sectionTitle(section); }
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void scrollViewDidScroll(ui::ScrollView& view) override;
    void scrollViewDidEndDragging(ui::ScrollView& view, bool) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;
    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView&) override { loadData(); }
    bool tableExtendLoadViewIsLoading(EVTableExtendLoadView&) override { return loading_; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<BangDanViewController> self();
    void sendRequest();
    void showHud();
    void hideHud();
    void openOptions(bool first);
    void hideTypeView();
    void optionChosen(ui::Button& option, bool first);
    void showNoData(bool shown);
    void finishLoading();
    void loadHeadPicture(ui::ImageView& view, const std::string& userId);

    RankBoard board_;
    int page_ = 1;
    bool paging_ = true;
    bool loading_ = false;
    std::shared_ptr<ui::Button> typeOne_, typeTwo_, typeOneIcon_, typeTwoIcon_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<EVTableExtendLoadView> loadMore_;
    std::shared_ptr<ui::View> overlay_, noData_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
