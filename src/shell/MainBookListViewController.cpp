/*
 * Runs a screen with two tabs over two tables: textbooks, which are the user's shelf for bookType
 * 0 and the school list otherwise, and listening material. Requests go out through the shared
 * RequestManager, and this screen is registered for the answers between appearing and
 * disappearing. Answers are stored in DataSource or bookListResponse_ before a table is reloaded,
 * and segmentIndex decides which table may be shown. Textbook rows are drawn from bookList_, a
 * copy taken when the table asks for its row count.
 */
#include "shell/MainBookListViewController.h"

#include "core/AppClock.h"
#include "core/AppInfo.h"
#include "core/BackButton.h"
#include "core/Book.h"
#include "core/BookListParameter.h"
#include "core/BookListResponse.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "listening/ExamsViewController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"
#include "shell/AccountSupport.h"
#include "shell/LessonsViewController.h"
#include "shell/ListenTableCell.h"
#include "shell/MainBookListCell.h"
#include "shell/ShelfViews.h"

#include <algorithm>

namespace {
// The textbook table has two sections and section 0 stays empty, so index paths built by hand, as
// in coverAnswered, must use this section.
constexpr int kBookSection = 1;
constexpr std::int32_t kSchoolListType = 1;
constexpr std::int64_t kListeningExamType = 3;


std::shared_ptr<BookListParameter> firstPage()
{
    auto parameter = std::make_shared<BookListParameter>();
    parameter->type = kSchoolListType;
    parameter->pageIndex = 1;
    parameter->pageLength = 10;
    return parameter;
}

// The books of `keys` that `books` holds, in key order; keys without a book are dropped.
std::vector<std::shared_ptr<Book>> booksOfKeys(std::vector<std::string>& keys, const DataSource::BookMap& books)
{
    std::vector<std::shared_ptr<Book>> list;
    // The predicate does two jobs in one pass: it collects the books found and removes dead keys
    // from the caller's own vector. With keys a, b, c and no book for b, the result holds the
    // books of a and c, and keys becomes a, c.
    std::erase_if(keys, [&](const std::string& key) {
        const auto found = books.find(key);
        if (found == books.end() || !found->second) return true;
        list.push_back(found->second);
        return false;
    });
    return list;
}

// Drops from the list the books on the shelf.
void dropShelfBooks(std::vector<std::shared_ptr<Book>>& list)
{
    auto data = DataSource::sharedDataSource();
    // Null entries go as well, so code that runs after this call can dereference each book of the
    // list.
    std::erase_if(list, [&](const auto& book) { return !book || data->userBookWithBookIndexID(book->bookIndexID); });
}
} // namespace

MainBookListViewController::MainBookListViewController(int bookType)
    : ui::ViewController(ScreenHelpers::isTablet() ? "MainBookListViewController_iPad" : "MainBookListViewController"), bookType_(bookType)
{
}

MainBookListViewController::~MainBookListViewController() = default;

// shared_from_this needs a shared_ptr that already owns the controller, so self() must not be
// called from the constructor. The delegates are therefore set in viewDidLoad and later.
std::shared_ptr<MainBookListViewController> MainBookListViewController::self()
{
    return std::static_pointer_cast<MainBookListViewController>(shared_from_this());
}

// In these accessors view() is evaluated first so that the view is loaded, and the member made,
// before the pointer is dereferenced.
ui::SegmentedControl& MainBookListViewController::segmentView() { return view(), *segmentView_; }
ui::TableView& MainBookListViewController::tableView() { return view(), *tableView_; }
ui::ActivityIndicatorView& MainBookListViewController::bookListActivityView() { return view(), *bookListActivityView_; }
EVTableExtendLoadView& MainBookListViewController::headerLoadView() { return view(), *headerLoadView_; }
EVTableExtendLoadView& MainBookListViewController::footerLoadView() { return view(), *footerLoadView_; }

// Makes the listening table on first use, so the pointer stays null until that tab is needed. The
// view must be loaded by then, because the frame starts below segTitle_: on a phone that line lies
// at y 44 with height 1, so the table starts at 45. It is made hidden; callers reveal it once
// there are books to show.
ui::TableView& MainBookListViewController::listenTableView()
{
    if (!listenTableView_) {
        const ui::Rect bar = segTitle_->frame();
        const ui::Size screen = view().bounds().size;
        const double top = bar.origin.y + bar.size.height;
        listenTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top});
        listenTableView_->setHidden(true);
        listenTableView_->setDataSource(self());
        listenTableView_->setDelegate(self());
        view().addSubview(listenTableView_);
    }
    return *listenTableView_;
}

// Builds the fixed frame of the screen: segment bar, a line of one point, then the table over the
// remaining height. The segmented control and the load views follow in viewDidLoad. The activity
// indicator is added last so that it lies above the table.
void MainBookListViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    const double barHeight = ScreenHelpers::isTablet() ? 60 : 44;
    segmentHolder_ = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, barHeight});
    segmentHolder_->setTag(kSegmentHolderTag);
    segTitle_ = std::make_shared<ui::ImageView>(ui::Rect{0, barHeight, screen.width, 1});
    segTitle_->setBackgroundColor(ui::Color::white(0.8));
    const double top = barHeight + 1;
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top});
    bookListActivityView_ = std::make_shared<ui::ActivityIndicatorView>();
    bookListActivityView_->color = ui::Color::gray();
    bookListActivityView_->setCenter({screen.width / 2, screen.height / 2});
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{segmentHolder_, segTitle_, tableView_,
                                                                             bookListActivityView_})
        root->addSubview(view);
    setView(root);
}

void MainBookListViewController::viewDidLoad()
{
    // The button and segment closures are stored by objects this controller owns, so they hold a
    // weak pointer; a strong one would form a cycle and keep the screen alive.
    auto weak = std::weak_ptr<MainBookListViewController>(self());
    setTitle(bookType_ == 0 ? "我的课本" : "选课本");
    BackButton::install(*this, ui::weakAction(self(), &MainBookListViewController::backAction));
    if (bookType_ == 0)
        navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("选课本", [weak](ui::BarButtonItem&) {
            if (auto screen = weak.lock()) screen->chooseBooksAction();
        }));
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    footerLoadView_ = ShelfViews::makeLoadView(*tableView_, EVTableExtendLoadView::kStyleFooter);
    footerLoadView_->setDelegate(self());
    // The user's own shelf has no further pages to load. The scroll handlers skip a hidden footer,
    // so hiding it also switches off loading by dragging it.
    footerLoadView_->setHidden(bookType_ == 0);
    headerLoadView_ = ShelfViews::makeLoadView(*tableView_, EVTableExtendLoadView::kStyleHeader);
    headerLoadView_->setDelegate(self());
    const ui::Size size = ScreenHelpers::isTablet() ? ui::Size{300, 46} : ui::Size{210, 30};
    const ui::Rect holder = segmentHolder_->bounds();
    // The control is centred in the bar: on a phone 320 wide, x is (320 - 210) / 2 = 55 and y is
    // (44 - 30) / 2 = 7.
    segmentView_ = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{"口语课程", "泛听资料"},
        ui::Rect{(holder.size.width - size.width) / 2, (holder.size.height - size.height) / 2, size.width, size.height});
    segmentView_->tintColor = ui::Color::rgb(0, 122, 255);
    segmentView_->setSelectedSegmentIndex(segmentIndex);
    segmentView_->addTarget([weak](ui::Control& control) {
        if (auto screen = weak.lock()) screen->segmentViewSelectIndex(static_cast<ui::SegmentedControl&>(control).selectedSegmentIndex());
    }, ui::ValueChanged);
    segmentHolder_->setUserInteractionEnabled(true);
    segmentHolder_->addSubview(segmentView_);
}

void MainBookListViewController::viewWillAppear(bool)
{
    RequestManager::sharedRequestManager()->addDelegate(self());
    auto data = DataSource::sharedDataSource();
    // The shelf is read anew on each appearance, since it may have changed while another screen
    // was on top. This also removes keys without a book from the stored key list.
    userBookList_ = booksOfKeys(data->userBookIndexIDs, data->userBooks);
    tableView_->reloadData();
    if (segmentIndex == 1) {
        tableView_->setHidden(true);
        listenTableView().setHidden(true);
        // The school list is asked for only if no response is held and none is awaited, so coming
        // back from a lesson keeps the list that was there.
        showListeningBooksOrAsk();
    } else if (bookType_ != 0 && !bookListResponse_ && !isLoadingBookList_) {
        bookListActivityView_->startAnimating();
        loadSchoolList(false);
    }
}

void MainBookListViewController::viewWillDisappear(bool)
{
    // Once the delegate is removed, pending answers no longer reach this screen to clear these
    // marks. A cover mark left behind would stop showCover from asking again, and a loading flag
    // left behind would stop viewWillAppear from asking for the list.
    isRequestBookImage_.clear();
    isLoadingBookList_ = false;
    headerLoadView_->tableExtendLoadViewDidFinishedLoading(*tableView_);
    footerLoadView_->tableExtendLoadViewDidFinishedLoading(*tableView_);
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

void MainBookListViewController::backAction()
{
    auto* navigation = navigationController();
    // popTo reports whether it found a side menu controller to return to; if not, the screen goes
    // back by one step.
    if (navigation && !AccountSupport::popTo<ui::SideMenuController>(*navigation)) navigation->popViewController(true);
}

void MainBookListViewController::chooseBooksAction()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<MainBookListViewController>(1), true);
}

// ---- tabs

void MainBookListViewController::segmentViewSelectIndex(int index)
{
    // Both tables are hidden first, because the listening books may still have to be fetched. A
    // guest is stopped here with an alert, and closing that alert switches back to the textbook
    // tab, so no request is sent.
    if (index == 1) {
        segmentIndex = 1;
        tableView_->setHidden(true);
        listenTableView().setHidden(true);
        if (DataSource::sharedDataSource()->appInfo()->isGuest()) {
            auto alert = ui::AlertView::make("提示", "游客不能使用该功能", "确定");
            alert->setTag(kGuestAlertTag);
            alert->setDelegate(self());
            alert->show();
            return;
        }
        showListeningBooksOrAsk();
        return;
    }
    segmentIndex = 0;
    tableView_->setHidden(false);
    if (listenTableView_) listenTableView_->setHidden(true);
    tableView_->reloadData();
}

void MainBookListViewController::showListeningBooksOrAsk()
{
    // Books already held are shown at once without a request. Otherwise the table stays hidden
    // until requestTypeDidFinish stores the answer and reveals it. An empty answer is not
    // remembered as such, so the next visit asks again.
    if (DataSource::sharedDataSource()->userExamBooks.empty()) {
        RequestManager::sharedRequestManager()->getExamList(kListeningExamType);
        return;
    }
    listenTableView().setHidden(false);
    listenTableView().reloadData();
}

void MainBookListViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    // The guest alert has a single outcome, so the index is not looked at. The control and the
    // content are both set back to tab 0. In the failure alert index 0 is cancel and does nothing,
    // while index 1 is retry.
    if (alert.tag() == kGuestAlertTag) {
        segmentView_->setSelectedSegmentIndex(0);
        segmentViewSelectIndex(0);
    } else if (alert.tag() == kListeningFailedAlertTag && index == 1) {
        if (segmentIndex == 1) {
            tableView_->setHidden(true);
            listenTableView().setHidden(true);
            showListeningBooksOrAsk();
        } else {
            bookListActivityView_->startAnimating();
            isLoadingBookList_ = true;
            loadSchoolList(true);
        }
    }
}

// ---- requests

void MainBookListViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    if (type == kRequestTypeDownLoadBookImage) {
        coverAnswered(userData.object<Book>());
    } else if (type == kRequestTypeGetBooksByDomain) {
        // The answer names its own request, and lists of another type are ignored, so they cannot
        // replace the school list shown here.
        auto response = result.object<BookListResponse>();
        if (response && response->requestParameter && response->requestParameter->type == kSchoolListType)
            schoolListArrived(response);
    } else if (type == kRequestTypeGetExamBookList) {
        auto books = result.object<std::vector<std::shared_ptr<Book>>>();
        auto data = DataSource::sharedDataSource();
        // A missing result is stored as an empty list. Storing and saving happen on either tab,
        // but the table is revealed only if the listening tab is still selected when the answer
        // comes.
        data->setUserExamBooks(books ? *books : std::vector<std::shared_ptr<Book>>{});
        data->saveUserBooks();
        if (segmentIndex == 1) {
            listenTableView().setHidden(false);
            listenTableView().reloadData();
        }
    }
}

void MainBookListViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject& userData)
{
    if (type == kRequestTypeDownLoadBookImage) {
        coverAnswered(userData.object<Book>());
    } else if (type == kRequestTypeGetBooksByDomain) {
        // A failure has no response to inspect, so the list type is read from the parameter sent
        // along as user data. The school list then falls back to the cached books.
        auto parameter = userData.object<BookListParameter>();
        if (parameter && parameter->type == kSchoolListType) schoolListFromCache();
    } else if (type == kRequestTypeGetExamBookList) {
        auto alert = ui::AlertView::make("提示", "泛听资料获取失败", "取消", {"重试"});
        alert->setTag(kListeningFailedAlertTag);
        alert->setDelegate(self());
        alert->show();
    }
}

void MainBookListViewController::loadSchoolList(bool nextPage)
{
    isLoadingBookList_ = true;
    std::shared_ptr<BookListParameter> parameter = firstPage();
    if (nextPage && bookListResponse_ && bookListResponse_->requestParameter) {
        // The next page steps on from the request that produced the current list: after page 1 the
        // copy asks for page 2 with the same type and length. Working on a copy leaves the
        // parameter in the held response unchanged while the request runs.
        parameter = std::make_shared<BookListParameter>(*bookListResponse_->requestParameter);
        ++parameter->pageIndex;
    } else if (nextPage) {
        bookListActivityView_->startAnimating();
    }
    RequestManager::sharedRequestManager()->getBookList(parameter);
}

// The new response replaces the held one, so the table shows the books of this page alone, and its
// parameter becomes the base for the next page. Each book not yet cached is also added to the
// cache, which schoolListFromCache reads after a failure.
void MainBookListViewController::schoolListArrived(std::shared_ptr<BookListResponse> response)
{
    isLoadingBookList_ = false;
    bookListResponse_ = std::move(response);
    // This must come before the loop, which dereferences each book: it removes null entries along
    // with the books already on the shelf.
    dropShelfBooks(bookListResponse_->bookList);
    auto data = DataSource::sharedDataSource();
    for (const auto& book : bookListResponse_->bookList) {
        // A cached book keeps its object and its place, so its key is not appended a second time.
        if (data->cacheBookWithBookIndexID(book->bookIndexID)) continue;
        const std::string key = DataSource::bookKey(book->bookIndexID);
        data->cacheBookIndexIDs.push_back(key);
        data->booksCache[key] = book;
    }
    showSchoolList();
}

void MainBookListViewController::schoolListFromCache()
{
    isLoadingBookList_ = false;
    auto data = DataSource::sharedDataSource();
    auto response = std::make_shared<BookListResponse>();
    // The cache may hold books that have since moved to the shelf, so they are filtered out here
    // just as in a fresh answer. Keys without a book are removed from the cache's key list on the
    // way.
    response->bookList = booksOfKeys(data->cacheBookIndexIDs, data->booksCache);
    dropShelfBooks(response->bookList);
    bookListResponse_ = response;
    showSchoolList();
}

// Common end of a fresh and a cached list. The reload comes before the footer is placed, since the
// footer's position depends on the height of the new content. The last step also brings back a
// footer that a header drag had hidden.
void MainBookListViewController::showSchoolList()
{
    bookListActivityView_->stopAnimating();
    tableView_->setHidden(segmentIndex == 1);
    tableView_->reloadData();
    headerLoadView_->tableExtendLoadViewDidFinishedLoading(*tableView_);
    footerLoadView_->tableExtendLoadViewDidFinishedLoading(*tableView_);
    ShelfViews::placeBelowContent(*footerLoadView_, *tableView_);
    footerLoadView_->setHidden(bookType_ == 0);
}

void MainBookListViewController::tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView& view)
{
    if (&view == headerLoadView_.get()) {
        // The footer stays hidden while the first page is fetched, so that a next page cannot be
        // dragged in at the same time; showSchoolList shows it again.
        footerLoadView_->setHidden(true);
        loadSchoolList(false);
    } else {
        loadSchoolList(true);
    }
}

std::optional<fnd::Date> MainBookListViewController::tableExtendLoadViewUpdateDate(EVTableExtendLoadView&)
{
    return AppClock::now();
}

void MainBookListViewController::scrollViewDidScroll(ui::ScrollView& view)
{
    // The controller is the delegate of both tables, but the load views belong to the textbook
    // table, so scrolling the listening table must not move them.
    if (&view != tableView_.get()) return;
    headerLoadView_->tableExtendLoadViewDidScroll(view);
    if (!footerLoadView_->isHidden()) footerLoadView_->tableExtendLoadViewDidScroll(view);
}

void MainBookListViewController::scrollViewDidEndDragging(ui::ScrollView& view, bool)
{
    if (&view != tableView_.get()) return;
    headerLoadView_->tableExtendLoadViewDidEndDragging(view);
    if (!footerLoadView_->isHidden()) footerLoadView_->tableExtendLoadViewDidEndDragging(view);
}

// ---- covers

void MainBookListViewController::showCover(MainBookListCell& cell, const std::shared_ptr<Book>& book)
{
    const std::string key = book->imageCacheKey();
    // With the cover in the cache nothing is requested, and a leftover mark for its key is
    // dropped.
    if (auto cover = book->cachedImage()) {
        cell.bookImageView().setImage(*cover);
        cell.stopLoadingAnimation();
        isRequestBookImage_.erase(key);
        return;
    }
    // A reused cell may still carry another book's cover, so the default one replaces it until the
    // answer comes.
    cell.bookImageView().setImage(ShelfViews::defaultCover());
    cell.startLoadingAnimation();
    // One request per cover key is enough, however often the row is drawn. Looking up an unknown
    // key inserts false, so the first pass goes on. The mark is set before the request is sent, so
    // that an answer arriving during the call would still clear it.
    if (isRequestBookImage_[key]) return;
    isRequestBookImage_[key] = true;
    RequestManager::sharedRequestManager()->downLoadBookImage(book);
}

// Serves success and failure alike. Clearing the mark lets a failed cover be requested again when
// its row is next drawn. The row is looked up by book rather than remembered, because the list may
// have changed since the request.
void MainBookListViewController::coverAnswered(const std::shared_ptr<Book>& book)
{
    if (!book) return;
    isRequestBookImage_.erase(book->imageCacheKey());
    for (std::size_t row = 0; row < bookList_.size(); ++row) {
        if (bookList_[row]->bookIndexID != book->bookIndexID) continue;
        auto* cell = dynamic_cast<MainBookListCell*>(tableView_->cellForRow({kBookSection, static_cast<int>(row)}));
        // A row without a cell on screen is skipped; it gets its cover from showCover when it is
        // drawn. The loop goes on after a match, so a book listed twice is updated in both rows.
        if (!cell) continue;
        cell->stopLoadingAnimation();
        const auto cover = book->cachedImage();
        cell->bookImageView().setImage(cover ? *cover : ShelfViews::defaultCover());
    }
}

// ---- rows

const std::vector<std::shared_ptr<Book>>& MainBookListViewController::textbooks() const
{
    // The function returns a reference, so the empty list used before the first response has to
    // outlive the call.
    static const std::vector<std::shared_ptr<Book>> none;
    if (bookType_ == 0) return userBookList_;
    return bookListResponse_ ? bookListResponse_->bookList : none;
}

int MainBookListViewController::numberOfSections(ui::TableView& table) { return &table == tableView_.get() ? 2 : 1; }

int MainBookListViewController::numberOfRows(ui::TableView& table, int section)
{
    if (&table != tableView_.get()) return static_cast<int>(DataSource::sharedDataSource()->userExamBooks.size());
    if (section != kBookSection) return 0;
    // The rows are fixed here, when the table counts them. Drawing, tapping and cover updates read
    // this copy, so their indexes match the counted rows even if the source list has changed but
    // the table has not been reloaded.
    bookList_ = textbooks();
    return static_cast<int>(bookList_.size());
}

std::optional<double> MainBookListViewController::heightForRow(ui::TableView& table, ui::IndexPath)
{
    return &table == tableView_.get() ? MainBookListCell::rowHeight() : ListenTableCell::rowHeight();
}

std::shared_ptr<ui::TableViewCell> MainBookListViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    if (&table != tableView_.get()) {
        auto cell = std::dynamic_pointer_cast<ListenTableCell>(table.dequeueReusableCell(ListenTableCell::kReuseIdentifier));
        if (!cell) cell = std::make_shared<ListenTableCell>();
        const auto& books = DataSource::sharedDataSource()->userExamBooks;
        // The listening books are read live from DataSource and not copied, so the list may have
        // shrunk since the rows were counted; such a row gets an empty name.
        cell->setBookName(path.row < static_cast<int>(books.size()) ? books[static_cast<std::size_t>(path.row)]->bookName : "");
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MainBookListCell>(table.dequeueReusableCell(MainBookListCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MainBookListCell>();
    cell->setShowTopLine(false);
    if (path.row >= static_cast<int>(bookList_.size())) {
        // A reused cell still holds its previous book, so a row past the end has to clear the
        // cover, both texts and the spinner.
        cell->bookImageView().setImage(std::nullopt);
        cell->setBookName({});
        cell->descriptionLabel().setText({});
        cell->stopLoadingAnimation();
        return cell;
    }
    const auto& book = bookList_[static_cast<std::size_t>(path.row)];
    showCover(*cell, book);
    cell->setBookName(book->bookName);
    cell->descriptionLabel().setText(book->content);
    return cell;
}

void MainBookListViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (&table != tableView_.get()) {
        const auto& books = DataSource::sharedDataSource()->userExamBooks;
        if (path.row < static_cast<int>(books.size()))
            if (auto* navigation = navigationController())
                navigation->pushViewController(std::make_shared<ExamsViewController>(books[static_cast<std::size_t>(path.row)]), true);
        return;
    }
    if (path.row < static_cast<int>(bookList_.size())) openTextbook(bookList_[static_cast<std::size_t>(path.row)]);
}

// Opens the object that DataSource already holds for this book, the shelf before the cache, so
// that the lessons screen works on the shared one and not on a second copy from the list. A book
// found in neither is cached first. Its key goes to the front, so it leads the list built from the
// cache, whereas schoolListArrived appends.
void MainBookListViewController::openTextbook(const std::shared_ptr<Book>& tapped)
{
    auto data = DataSource::sharedDataSource();
    std::shared_ptr<Book> book = data->userBookWithBookIndexID(tapped->bookIndexID);
    if (!book) book = data->cacheBookWithBookIndexID(tapped->bookIndexID);
    if (!book) {
        const std::string key = DataSource::bookKey(tapped->bookIndexID);
        data->cacheBookIndexIDs.insert(data->cacheBookIndexIDs.begin(), key);
        data->booksCache[key] = tapped;
        book = tapped;
    }
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<LessonsViewController>(book), true);
}
