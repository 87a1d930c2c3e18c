/*
 * Declares the screen that shows one shared list of word records as a table with a fold-out
 * details panel. The controller is data source and delegate of its table, and it also receives
 * request replies, the panel's button taps and the list coming back from the bulk editor, so these
 * routes meet in the private members. wordGroups_ holds the records, page_ the paging position and
 * selectedRow_ the row whose details are open. An open row switches row editing off. Scroll events
 * pass straight on to the footer.
 */
#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "vocabulary/PagingFooter.h"
#include "vocabulary/WordEditControllerDelegate.h"
#include "vocabulary/WordsDetailsView.h"
#include "vocabulary/WordsDetailsViewDelegate.h"
#include "vocabulary/WordsRecord.h"

#include <memory>
#include <optional>
#include <string>

class WordsIntroduction;

// The pupil's word notebook: the words put aside for review, page by page (request 53). A tap opens a word's
// details inside its row; a swipe shows "已复习" and "删除" (request 56, the word leaves the list); "编辑" opens
// the bulk editor on the same list; an information button explains the notebook.
class MyWordsRecordController : public ui::ViewController,
                                public RequestManagerDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public WordsDetailsViewDelegate,
                                public WordEditControllerDelegate {
public:
    static constexpr const char* kEmptyNotice = "您的单词本没有复习内容\n快去练习、游戏, 添加一些吧~";

    MyWordsRecordController();
    ~MyWordsRecordController() override;

    // Hands out the controller's own pointer, and the list behind it is not const: a caller that
    // changes the list changes what this screen holds.
    const std::shared_ptr<WordsRecord::List>& wordGroups() const { return wordGroups_; }
    int page() const { return page_; }
    std::optional<int> selectedRow() const { return selectedRow_; }
    // Null while there is no panel, so callers test it before use.
    WordsDetailsView* detailsView() const { return detailsView_.get(); }
    // The comma operator runs view() first and drops its result: loading the view comes before the
    // pointer is used, which matters on a controller that has not been shown yet. The two button
    // accessors below do the same.
    ui::TableView& tableView() { return view(), *tableView_; }
    ui::Button& editButton() { return view(), *editButton_; }
    ui::Button& infoButton() { return view(), *infoButton_; }
    // Unlike the accessors above, this one does not go through view() first.
    PagingFooter& footer() { return *footer_; }
    // Whether the empty notice shows.
    bool showsEmptyNotice() const { return emptyNotice_ != nullptr; }

    // The footer's action: asks for the next page.
    void loadMoreData();
    void editWordList();
    void inforClick();

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    // The answer is the same for every row: while one row's details are open, no row can be
    // swiped, not just the open one.
    bool canEditRow(ui::TableView&, ui::IndexPath) override { return !selectedRow_; }
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int) override;
    std::string titleForHeader(ui::TableView&, int) override { return "复习"; }
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    std::vector<ui::TableViewRowAction> editActionsForRow(ui::TableView& table, ui::IndexPath path) override;
    void didCloseRowActionsOnTap(ui::TableView&) override { actionsOpened_ = false; }
    // The footer compares the scrolling view with the one it is attached to, so events before
    // attach or after a removal do nothing there.
    void scrollViewDidScroll(ui::ScrollView& view) override { footer_->scrolled(view); }
    void scrollViewDidEndDragging(ui::ScrollView& view, bool) override { footer_->endedDragging(view); }

    void wordsDetailsDidClickReviewButton(WordsDetailsView& panel, ui::Button&, ui::IndexPath path) override;
    void wordsDetailsDidClickDeleteButton(WordsDetailsView& panel, ui::Button&, ui::IndexPath path) override;
    void wordEditPopWithArray(std::shared_ptr<WordsRecord::List> list, int page) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<MyWordsRecordController> self();
    void pageArrived(const nlohmann::json& page);
    void pageFailed();
    void collapse();
    void expand(ui::IndexPath path);
    void swipeAction(const std::shared_ptr<WordsRecord>& record, const char* reviewType);
    void panelAction(ui::IndexPath path, const char* reviewType);
    void showWordsEmptyInfo();
    void showList();
    void hideHud();

    // Starts as an empty list and not as null, so it can be read before the first page arrives.
    std::shared_ptr<WordsRecord::List> wordGroups_ = std::make_shared<WordsRecord::List>();
    int page_ = 1;
    // Empty means that no row is open. Row 0 is a valid value, so test for presence and not for
    // zero.
    std::optional<int> selectedRow_;
    std::shared_ptr<WordsDetailsView> detailsView_, retiredPanel_;
    bool actionsOpened_ = false;  // a row's buttons were opened since the last tap on a row
    std::shared_ptr<ui::ProgressHUD> hud_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> backButton_, editButton_, infoButton_;
    std::shared_ptr<ui::View> emptyNotice_;
    std::shared_ptr<WordsIntroduction> introduction_;
    std::shared_ptr<PagingFooter> footer_;
};
