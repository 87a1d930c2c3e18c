#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/EVTableExtendLoadViewDelegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Book;
class BookListParameter;
class BookListResponse;
class EVTableExtendLoadView;
class MainBookListCell;
namespace ui {
class ActivityIndicatorView;
class ImageView;
class SegmentedControl;
class TableView;
} // namespace ui

// The pupil's book shelf. Tab 0 ("口语课程") lists the shelf's textbooks (with bookType 0) or the school's
// book list without the shelf's books (any other bookType, with load-more); a tap opens the book's lesson
// list. Pulling the textbook list down fetches the school's book list into the last downloaded book list.
// Tab 1 ("泛听资料") lists the extensive-listening books; a tap opens their material list. On the shelf a
// bar button "选课本" opens the school list. The screen hears the request manager only while in view.
class MainBookListViewController : public ui::ViewController,
                                   public RequestManagerDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public EVTableExtendLoadViewDelegate,
                                   public ui::AlertViewDelegate {
public:
    static constexpr int kSegmentHolderTag = 2001;
    static constexpr int kGuestAlertTag = 100;
    static constexpr int kListeningFailedAlertTag = 101;

    explicit MainBookListViewController(int bookType = 0);
    ~MainBookListViewController() override;

    // The tab shown; may be set before the screen loads.
    int segmentIndex = 0;
    int bookType() const { return bookType_; }

    ui::SegmentedControl& segmentView();
    ui::TableView& tableView();
    // Made on first use.
    ui::TableView& listenTableView();
    bool hasListenTableView() const { return listenTableView_ != nullptr; }
    ui::ActivityIndicatorView& bookListActivityView();
    EVTableExtendLoadView& headerLoadView();
    EVTableExtendLoadView& footerLoadView();
    // The books the textbook table shows.
    const std::vector<std::shared_ptr<Book>>& shownBooks() const { return bookList_; }
    const std::vector<std::shared_ptr<Book>>& userBookList() const { return userBookList_; }
    bool isLoadingBookList() const { return isLoadingBookList_; }

    void backAction();
    void segmentViewSelectIndex(int index);
    void chooseBooksAction();

    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    // Tables
    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView& table, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& view) override;
    void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;

    // Load views
    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView& view) override;
    bool tableExtendLoadViewIsLoading(EVTableExtendLoadView&) override { return isLoadingBookList_; }
    std::optional<fnd::Date> tableExtendLoadViewUpdateDate(EVTableExtendLoadView&) override;

    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<MainBookListViewController> self();
    const std::vector<std::shared_ptr<Book>>& textbooks() const;
    void showListeningBooksOrAsk();
    void loadSchoolList(bool nextPage);
    void schoolListArrived(std::shared_ptr<BookListResponse> response);
    void schoolListFromCache();
    void showSchoolList();
    void coverAnswered(const std::shared_ptr<Book>& book);
    void openTextbook(const std::shared_ptr<Book>& book);
    void showCover(MainBookListCell& cell, const std::shared_ptr<Book>& book);

    int bookType_;
    std::shared_ptr<ui::View> segmentHolder_;
    std::shared_ptr<ui::SegmentedControl> segmentView_;
    std::shared_ptr<ui::ImageView> segTitle_;
    std::shared_ptr<ui::TableView> tableView_, listenTableView_;
    std::shared_ptr<ui::ActivityIndicatorView> bookListActivityView_;
    std::shared_ptr<EVTableExtendLoadView> headerLoadView_, footerLoadView_;
    std::vector<std::shared_ptr<Book>> userBookList_, bookList_;
    std::shared_ptr<BookListResponse> bookListResponse_;
    std::map<std::string, bool> isRequestBookImage_;
    bool isLoadingBookList_ = false;
};
