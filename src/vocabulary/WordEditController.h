/*
 * Declares a screen that edits a list it shares with its caller, through pointers to the same
 * records, so changes are seen on both sides at once. The caller sets the list, the page and the
 * delegate before showing it, and gets the list and page back through the delegate on leaving. The
 * screen is its own table data source, table delegate and request delegate. Its widgets exist once
 * loadView has run and its footer once viewDidLoad has.
 */
#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "vocabulary/PagingFooter.h"
#include "vocabulary/WordEditControllerDelegate.h"
#include "vocabulary/WordsRecord.h"

#include <memory>
#include <string>

// The notebook's bulk editor, on the notebook's own list: rows with ticks, "全选"/"取消全选", and buttons that
// mark the ticked words reviewed or delete them with one request 56. More pages load through the footer and
// are appended to the same list; back in the notebook, the list and the page are the editor's.
class WordEditController : public ui::ViewController,
                           public RequestManagerDelegate,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    WordEditController();
    ~WordEditController() override;

    // Keeps the caller's list, not a copy. It must not be null, since the methods dereference it
    // unchecked.
    void setWordsArray(std::shared_ptr<WordsRecord::List> list) { wordsArray_ = std::move(list); }
    void setPage(int page) { page_ = page; }
    void setDelegate(std::weak_ptr<WordEditControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<WordsRecord::List>& wordsArray() const { return wordsArray_; }
    int page() const { return page_; }
    int selectedCount() const { return selectedCount_; }
    const std::string& notepadIds() const { return notepadIds_; }
    // Calling view() first has the view loaded, so the pointer dereferenced after the comma is
    // set; the button accessors below do the same.
    ui::TableView& tableView() { return view(), *tableView_; }
    ui::Button& selectAllButton() { return view(), *selectAll_; }
    ui::Button& noReViewBtn() { return view(), *noReView_; }
    ui::Button& deleteBtn() { return view(), *delete_; }
    // Doesn't load the view itself, so it may be used only after viewDidLoad has created the
    // footer.
    PagingFooter& footer() { return *footer_; }

    void selectAll(ui::Button& sender);
    void noReView();
    void DeleteSelectedCell();
    // The footer's action: asks for the next page.
    void loadMoreData();
    void popToWordRecord();

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    // footer_ can be used unchecked here because viewDidLoad creates it before making this screen
    // the table's delegate.
    void scrollViewDidScroll(ui::ScrollView& view) override { footer_->scrolled(view); }
    void scrollViewDidEndDragging(ui::ScrollView& view, bool) override { footer_->endedDragging(view); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<WordEditController> self();
    void act(const char* reviewType);
    std::vector<std::size_t> addwordsToNotepadIds();
    void enableActions(bool enabled);

    // Starts as an empty list, so the table methods work even when no list was set.
    std::shared_ptr<WordsRecord::List> wordsArray_ = std::make_shared<WordsRecord::List>();
    // The page to request next, not the last one loaded.
    int page_ = 1;
    std::weak_ptr<WordEditControllerDelegate> delegate_;
    // Must match the number of ticked records. It starts at 0, so a list should arrive without
    // ticks.
    int selectedCount_ = 0;
    // The ids of the latest removal sent; empty until then.
    std::string notepadIds_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> back_, selectAll_, noReView_, delete_;
    std::shared_ptr<PagingFooter> footer_;
};
