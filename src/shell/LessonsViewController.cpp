/*
 * Runs the lesson list of one book: loading it, downloading, opening and deleting lessons, and
 * taking the book off the shelf. Each appearance registers with the request manager and probes the
 * school server; if it answers, a book-info request leads to showList, otherwise refreshOffline
 * works from the packages on disk. A download has two steps, analysis archive then package, and
 * fetchingArchives_ links the reply of the first to the start of the second. Package and progress
 * replies are matched to the book's own lesson objects before a row is redrawn. Alert answers
 * return through alertClickedButton, which tells them apart by tag.
 */
#include "shell/LessonsViewController.h"

#include "core/AppClock.h"
#include "core/AppInfo.h"
#include "core/BackButton.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/ScreenHelpers.h"
#include "core/StoragePaths.h"
#include "core/request/FailureReason.h"
#include "core/request/RequestError.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/EVImageCache.h"
#include "core/transfer/FileDownloader.h"
#include "core/transfer/TransferCenter.h"
#include "core/zip/ZipExtraction.h"
#include "listening/ListenViewController.h"
#include "platform/foundation/Log.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"
#include "core/ScreenMakers.h"
#include "listening/LessonCell.h"
#include "shell/LessonsInfoCell.h"
#include "shell/ShelfViews.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// The table has two sections, and section 0 stays empty; every row path built here must use this
// section.
constexpr int kLessonSection = 1;

// A path that cannot be built becomes an empty string, so callers have one value to test or to
// hand to the file functions.
std::string pathOf(int kind, const std::shared_ptr<const Lesson>& lesson)
{
    return EVGetPathWithType(kind, lesson).value_or("");
}

// Only a whole package counts: it arrives as "<name>.part" and takes its name when complete.
bool hasWholePackage(const std::shared_ptr<const Lesson>& lesson)
{
    // The error_code overloads keep a missing file from throwing. On failure file_size returns the
    // largest unsigned value, which would pass the > 0 test, so !error has to be tested last.
    std::error_code error;
    const std::string path = pathOf(EVPathTypeLessonPackage, lesson);
    return !path.empty() && fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error;
}

} // namespace

// -1 stands for no lesson to start; showList acts only on an index of 0 or more.
LessonsViewController::LessonsViewController(std::shared_ptr<Book> book) : LessonsViewController(std::move(book), -1) {}

// lessonIndex is not checked here because the lessons may not be loaded yet; showList compares it
// with the list's size.
LessonsViewController::LessonsViewController(std::shared_ptr<Book> book, int lessonIndex)
    : ui::ViewController(ScreenHelpers::isTablet() ? "LessonsViewController_iPad"
                                                                                     : "LessonsViewController"),
      book_(std::move(book)), lessonIndex_(lessonIndex)
{
}

LessonsViewController::~LessonsViewController() = default;

// Needs the screen to be owned by a shared_ptr already, so it cannot be called from the
// constructor.
std::shared_ptr<LessonsViewController> LessonsViewController::self()
{
    return std::static_pointer_cast<LessonsViewController>(shared_from_this());
}

// In these accessors the comma operator runs view() before the member is dereferenced, because the
// subview pointers stay null until the view has been built.
ui::TableView& LessonsViewController::tableView() { return view(), *tableView_; }
ui::ActivityIndicatorView& LessonsViewController::activityView() { return view(), *activityView_; }
ui::Button& LessonsViewController::deleteBookButton() { return view(), *deleteBookButton_; }
LessonsInfoCell& LessonsViewController::lessonsInfoCell() { return view(), *lessonsInfoCell_; }
EVTableExtendLoadView& LessonsViewController::headerLoadView() { return view(), *headerLoadView_; }

void LessonsViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width, screen.height});
    activityView_ = std::make_shared<ui::ActivityIndicatorView>();
    activityView_->color = ui::Color::white(0.67);
    activityView_->setCenter({screen.width / 2, screen.height / 2});
    lessonsInfoCell_ = std::make_shared<LessonsInfoCell>();
    deleteBookButton_ = std::make_shared<ui::Button>();
    deleteBookButton_->setTitle("删除课本");
    deleteBookButton_->setTitleColor(ui::Color::rgb(200, 0, 0));
    deleteBookButton_->titleLabel().setFont(ui::Font::system(ScreenHelpers::isTablet() ? 24 : 13));
    const ui::Rect header = lessonsInfoCell_->frame();
    const ui::Rect count = lessonsInfoCell_->bookLessonNumberLabel().frame();
    // The button shares the count label's line and ends 10 points before the header's right edge:
    // with a header 320 wide it starts at 230 and is 80 wide.
    deleteBookButton_->setFrame({header.size.width - 90, count.origin.y, 80, count.size.height});
    lessonsInfoCell_->addSubview(deleteBookButton_);
    root->addSubview(tableView_);
    root->addSubview(activityView_);
    setView(root);
}

void LessonsViewController::viewDidLoad()
{
    setTitle(book_->bookName);
    BackButton::install(*this, ui::weakAction(self(), &LessonsViewController::backAction));
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableView_->setTableHeaderView(lessonsInfoCell_);
    const auto cover = book_->cachedImage();
    lessonsInfoCell_->bookImageView().setImage(cover ? *cover : ShelfViews::defaultCover());
    lessonsInfoCell_->setDescription(book_->content);
    lessonsInfoCell_->bookLessonNumberLabel().setText("合计: " + std::to_string(book_->countLesson) + "课");
    // Only a book that is on the user's shelf can be deleted; startDownload reveals the button
    // once it has put the book there.
    deleteBookButton_->setHidden(DataSource::sharedDataSource()->userBooks.count(DataSource::bookKey(book_->bookIndexID)) == 0);
    deleteBookButton_->addTarget(ui::weakAction(self(), &LessonsViewController::deleteBookAction), ui::TouchUpInside);
    // Created here and not in loadView because it is built around the finished table. The scroll
    // handlers and showList use it without a null test.
    headerLoadView_ = ShelfViews::makeLoadView(*tableView_, EVTableExtendLoadView::kStyleHeader);
    headerLoadView_->setDelegate(self());
}

// The delegate is added before the probe so that the reply to its request is heard. The table
// stays hidden behind the spinner until showList. This runs on every appearance, so coming back
// from a lesson loads the list again.
void LessonsViewController::viewWillAppear(bool)
{
    RequestManager::sharedRequestManager()->addDelegate(self());
    tableView_->setHidden(true);
    activityView_->startAnimating();
    probeAndLoad();
}

// Undoes what belongs to one appearance. Resetting lessonIndex_ keeps the automatic download from
// starting again on return, and emptying fetchingArchives_ means an archive reply that comes after
// a return no longer leads to a package request.
void LessonsViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    isRefresh_ = false;
    headerLoadView_->tableExtendLoadViewDidFinishedLoading(*tableView_);
    lessonIndex_ = -1;
    fetchingArchives_.clear();
}

void LessonsViewController::probeAndLoad()
{
    // The probe's answer may come after the screen is gone, so the callback holds it weakly and
    // also gives up when the screen is no longer visible.
    auto weak = std::weak_ptr<LessonsViewController>(self());
    net::Reachability::probe(DataSource::sharedDataSource()->appInfo()->schoolUrl, [weak](bool reachable) {
        auto screen = weak.lock();
        if (!screen || !screen->isVisible()) return;
        if (reachable) {
            RequestManager::sharedRequestManager()->getBookInfo(screen->book_);
            return;
        }
        // Holds only until showList, the last step of refreshOffline, clears it.
        screen->isRefresh_ = true;
        screen->refreshOffline();
    });
}

// The retry path goes straight to the request without a probe. With isRefresh_ false, another
// failure brings the retry alert back instead of the offline list.
void LessonsViewController::loadLessons()
{
    activityView_->startAnimating();
    tableView_->setHidden(true);
    RequestManager::sharedRequestManager()->getBookInfo(book_);
}

// The common end of a first load, a retry and a pull to refresh, online or offline: it swaps the
// spinner for the table and resets the pull header.
void LessonsViewController::showList()
{
    tableView_->setHidden(false);
    activityView_->stopAnimating();
    tableView_->reloadData();
    isRefresh_ = false;
    headerLoadView_->tableExtendLoadViewDidFinishedLoading(*tableView_);
    // With 12 lessons only indices 0 to 11 pass. The index is kept until the screen disappears, so
    // a later refresh comes through here too, but cellButtonAction(nullptr) leaves a lesson alone
    // that is no longer downloadable.
    if (lessonIndex_ >= 0 && lessonIndex_ < static_cast<int>(book_->lessons.size())) {
        tableView_->scrollToRow({kLessonSection, lessonIndex_}, ui::TableViewScrollPosition::Top, true);
        cellButtonAction(nullptr);
    }
}

// Works on the lessons already in memory. It only raises a status to ready where a non-empty
// package file exists and never lowers one.
void LessonsViewController::refreshOffline()
{
    // The first two lessons keep their status.
    for (std::size_t i = 2; i < book_->lessons.size(); ++i)
        if (hasWholePackage(book_->lessons[i])) book_->lessons[i]->status = Lesson::kStatusReady;
    showList();
}

void LessonsViewController::tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView&)
{
    // While set, the pull header is told that loading is under way, and a failed request falls
    // back to the offline list instead of the retry alert.
    isRefresh_ = true;
    auto weak = std::weak_ptr<LessonsViewController>(self());
    net::Reachability::probe(DataSource::sharedDataSource()->appInfo()->schoolUrl, [weak](bool reachable) {
        auto screen = weak.lock();
        if (!screen || !screen->isVisible()) return;
        if (reachable)
            RequestManager::sharedRequestManager()->getBookInfo(screen->book_);
        else
            screen->refreshOffline();
    });
}

std::optional<fnd::Date> LessonsViewController::tableExtendLoadViewUpdateDate(EVTableExtendLoadView&)
{
    return AppClock::now();
}

void LessonsViewController::scrollViewDidScroll(ui::ScrollView& view)
{
    if (&view == tableView_.get()) headerLoadView_->tableExtendLoadViewDidScroll(view);
}

void LessonsViewController::scrollViewDidEndDragging(ui::ScrollView& view, bool)
{
    if (&view == tableView_.get()) headerLoadView_->tableExtendLoadViewDidEndDragging(view);
}

// ---- requests

bool LessonsViewController::isOwnBook(const RequestObject& userData) const
{
    // A request may carry a Book or a Lesson as its user data; anything else counts as foreign.
    // Both are compared by bookIndexID, since the objects need not be the same instance.
    if (auto book = userData.object<Book>()) return book->bookIndexID == book_->bookIndexID;
    if (auto lesson = userData.object<Lesson>()) return lesson->bookIndexID == book_->bookIndexID;
    return false;
}

// Returns the instance held in book_->lessons, not the one passed in, because rows are drawn from
// the list's objects. A null lesson, one of another book or one not in the list gives null.
std::shared_ptr<Lesson> LessonsViewController::ownLesson(const std::shared_ptr<Lesson>& lesson) const
{
    if (!lesson || lesson->bookIndexID != book_->bookIndexID) return nullptr;
    for (const auto& own : book_->lessons)
        if (own == lesson || own->isEqual(*lesson)) return own;
    return nullptr;
}

// Gives null for a row outside the list, including the -1 of an unset lessonIndex_, so callers
// must test the result.
std::shared_ptr<Lesson> LessonsViewController::lessonAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(book_->lessons.size())) return nullptr;
    return book_->lessons[static_cast<std::size_t>(row)];
}

void LessonsViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    // Archive replies are not matched against the book here; archiveArrived filters them through
    // fetchingArchives_.
    if (type == kRequestTypeDownloadLog2Zip) {
        archiveArrived(userData.object<Lesson>());
    } else if (type == kRequestTypeGetLessonsByBookIdByOrder && isOwnBook(userData)) {
        showList();
    } else if (type == kRequestTypeDownloadEncryptedById) {
        // The lesson in the result is preferred, and the request's user data stands in when the
        // result holds none.
        if (auto lesson = ownLesson(result.object<Lesson>() ? result.object<Lesson>() : userData.object<Lesson>()))
            packageArrived(lesson);
    }
}

void LessonsViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData)
{
    if (type == kRequestTypeDownloadLog2Zip) {
        // A failed archive takes the same path as a finished one: the analysis archive is
        // optional, and the package is requested even if no archive file exists.
        archiveArrived(userData.object<Lesson>());
    } else if (type == kRequestTypeGetLessonsByBookIdByOrder && isOwnBook(userData)) {
        if (isRefresh_)
            refreshOffline();
        else
            showLoadFailure();
    } else if (type == kRequestTypeDownloadEncryptedById) {
        if (auto lesson = ownLesson(userData.object<Lesson>())) packageFailed(lesson, error);
    }
}

// The progress argument is ignored; the row is redrawn from the lesson's own state.
void LessonsViewController::requestTypeRefreshProgress(int, double, const std::shared_ptr<FileDownloader>& downloader)
{
    if (!downloader) return;
    if (auto lesson = ownLesson(downloader->userData.object<Lesson>())) refreshRow(*lesson);
}

// Button 1 of this alert leads to loadLessons.
void LessonsViewController::showLoadFailure()
{
    activityView_->stopAnimating();
    ScreenHelpers::showAlert("错误", "加载课程列表失败，请重试!", "取消", {"重试"}, kRetryAlertTag, self());
}

// ---- the download road

void LessonsViewController::startDownload(const std::shared_ptr<Lesson>& lesson)
{
    // A second press while the archive is fetched, or once the package is, starts nothing.
    if (!lesson || lesson->status != Lesson::kStatusDownloadable || fetchingArchives_.count(lesson->lessonId)) return;
    // Starting a download puts the book on the shelf. An entry that already exists keeps its Book
    // object, and the book moves to the front either way.
    auto data = DataSource::sharedDataSource();
    const std::string key = DataSource::bookKey(book_->bookIndexID);
    if (!data->userBooks.count(key)) data->userBooks[key] = book_;
    data->moveUserBookToFirst(book_);
    // Recorded before the request goes out, so that even an immediate reply finds the id in the
    // set.
    fetchingArchives_.insert(lesson->lessonId);
    RequestManager::sharedRequestManager()->downloadLog2Zip(lesson);
    refreshRow(*lesson);
    deleteBookButton_->setHidden(false);
}

// Second step of a download, reached after success and failure of the archive request. erase
// succeeds once per startDownload, so a repeated reply cannot request the package twice.
void LessonsViewController::archiveArrived(const std::shared_ptr<Lesson>& lesson)
{
    // Only the archives this screen asked for lead on to their packages.
    if (!lesson || !fetchingArchives_.erase(lesson->lessonId)) return;
    const std::string archive = pathOf(EVPathTypeLessonLogZip, lesson);
    std::error_code error;
    if (!archive.empty() && fs::exists(archive, error)) {
        const auto outcome = ZipExtraction::extract(archive, pathOf(EVPathTypeLessonDir, lesson), std::nullopt);
        // The archive is removed whether or not it could be unpacked, so a broken one is not left
        // for the next attempt.
        fs::remove(archive, error);
        // A broken archive ends the download before the package is requested. The id has already
        // left fetchingArchives_, so that set does not block another press.
        if (!outcome.extracted) {
            for (const auto& message : outcome.messages) fnd::Log::warning("LessonsViewController", message);
            if (auto own = ownLesson(lesson)) refreshRow(*own);
            ui::AlertView::make("失败", "下载失败，请重试", "确定")->show();
            return;
        }
    }
    RequestManager::sharedRequestManager()->downloadLessonPackage(lesson);
    if (auto own = ownLesson(lesson)) refreshRow(*own);
}

void LessonsViewController::packageArrived(const std::shared_ptr<Lesson>& lesson)
{
    refreshRow(*lesson);
    // lessonIndexID is used as the row number here, in refreshRow and in the button tags, so it
    // must equal the lesson's position in book_->lessons.
    askHowToOpen(static_cast<int>(lesson->lessonIndexID));
}

// The row travels in the alert's tag: row 3 gives 4403, and alertClickedButton subtracts 4400
// again. Button 1 is follow-reading, 2 is dictation and 0 cancels.
void LessonsViewController::askHowToOpen(int row)
{
    ScreenHelpers::showAlert("提示", "请选择去做跟读练习还是听写练习?", "取消", {"跟读", "听写"}, kOpenLessonAlertTag + row,
                             self());
}

void LessonsViewController::packageFailed(const std::shared_ptr<Lesson>& lesson, const RequestErrorPtr& error)
{
    refreshRow(*lesson);
    ScreenHelpers::showAlert("失败", ScreenHelpers::filled("下载课程 %@ 失败, 请重试。%@",
                                                           {lesson->lessonName, FailureReason::textLogging(error, "lesson download")}),
                             "确定");
}

void LessonsViewController::cancelDownload(const std::shared_ptr<Lesson>& lesson)
{
    // The status is reset below even when there is no transfer center, so the row returns to its
    // download button.
    if (auto center = CoreServices::transferCenter()) center->cancelDownloadLessonPackage(lesson);
    lesson->status = Lesson::kStatusDownloadable;
    refreshRow(*lesson);
}

void LessonsViewController::cellButtonAction(ui::View* sender)
{
    // showList calls without a sender to start the preselected lesson. Deleting and cancelling are
    // left out on this path, so opening the screen cannot undo a download.
    if (!sender) {
        auto lesson = lessonAt(lessonIndex_);
        if (lesson && lesson->status == Lesson::kStatusDownloadable) startDownload(lesson);
        return;
    }
    // The tag was set by refreshLessonCell. A lesson in none of the three states below gets no
    // action.
    auto lesson = lessonAt(sender->tag());
    if (!lesson) return;
    if (lesson->status == Lesson::kStatusDownloadable)
        startDownload(lesson);
    else if (lesson->status == Lesson::kStatusDownloading)
        cancelDownload(lesson);
    else if (lesson->status == Lesson::kStatusReady)
        askToDeleteLesson(lesson);
}

// lessonIndexID 5 gives tag 205. The sum must stay below 4400, or the answer would be taken for
// one to the open-lesson alert.
void LessonsViewController::askToDeleteLesson(const std::shared_ptr<Lesson>& lesson)
{
    ScreenHelpers::showAlert("温馨提示", "是否要删除该课程？", "取消", {"确定"},
                             kDeleteLessonAlertTag + static_cast<int>(lesson->lessonIndexID), self());
}

void LessonsViewController::deleteLesson(int tag)
{
    for (const auto& lesson : book_->lessons) {
        // Reverses the sum made in askToDeleteLesson, so tag 205 matches the lesson with
        // lessonIndexID 5.
        if (lesson->lessonIndexID + kDeleteLessonAlertTag != tag) continue;
        lesson->status = Lesson::kStatusDownloadable;
        std::error_code error;
        fs::remove(pathOf(EVPathTypeLessonPackage, lesson), error);
        // The lesson folder with its sentence and analysis files stays. The shelf is saved so that the
        // lesson is not taken for ready after a restart.
        DataSource::sharedDataSource()->saveUserBooks();
        refreshRow(*lesson);
    }
}

void LessonsViewController::deleteBookAction()
{
    ScreenHelpers::showAlert("删除", ScreenHelpers::filled("确定要删除%@吗?", {book_->bookName}), "取消", {"确定"},
                             kDeleteBookAlertTag, self());
}

void LessonsViewController::deleteBook()
{
    auto data = DataSource::sharedDataSource();
    data->removeUserBook(book_);
    // A book taken off the shelf is kept in the cache. Its key goes into the ordered id list and
    // the book into the map, and the two have to be changed together.
    if (!data->cacheBookWithBookIndexID(book_->bookIndexID)) {
        const std::string key = DataSource::bookKey(book_->bookIndexID);
        data->cacheBookIndexIDs.insert(data->cacheBookIndexIDs.begin(), key);
        data->booksCache[key] = book_;
    }
    // Running package downloads are cancelled before the folder is removed, so that they do not
    // write into it. Missing lessons keep their status, as they have nothing to download.
    for (const auto& lesson : book_->lessons) {
        if (lesson->status == Lesson::kStatusDownloading) {
            if (auto center = CoreServices::transferCenter()) center->cancelDownloadLessonPackage(lesson);
        }
        if (lesson->status != Lesson::kStatusMissing) lesson->status = Lesson::kStatusDownloadable;
    }
    std::error_code error;
    if (auto folder = EVGetPathWithType(EVPathTypeBookPackageDir, std::shared_ptr<const Book>(book_)))
        fs::remove_all(*folder, error);
    // Archive replies still on their way then find no id and do not request a package for the
    // deleted book.
    fetchingArchives_.clear();
    data->removeResultForBook(book_);
    // Saved, so that a restart does not bring back a book whose files are gone.
    data->saveUserBooks();
    backAction();
}

void LessonsViewController::backAction()
{
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// ---- opening a lesson

void LessonsViewController::openLesson(int row, int button)
{
    // Runs before any test so that the highlight also goes when the alert is cancelled.
    tableView_->deselectRow({kLessonSection, row}, true);
    auto lesson = lessonAt(row);
    // The status is tested again because it may have changed while the alert was open.
    if (button == 0 || !lesson || lesson->status != Lesson::kStatusReady) return;
    std::shared_ptr<ui::ViewController> screen;
    if (button == 1)
        screen = ScreenMakers::exercise(book_, lesson);
    else if (button == 2)
        screen = std::make_shared<ListenViewController>(book_, lesson);
    // Covers an unknown button and an exercise screen that could not be made; the shelf order
    // changes only when a screen opens.
    if (!screen) return;
    DataSource::sharedDataSource()->moveUserBookToFirst(book_);
    if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

// Single tags are compared exactly, then the ranges from the highest base down: 4403 opens row 3,
// while 205 falls through to the delete range. Testing 200 first would catch the open-lesson tags
// as well.
void LessonsViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    const int tag = alert.tag();
    if (tag == kDeleteBookAlertTag) {
        if (index == 1) deleteBook();
    } else if (tag == kRetryAlertTag) {
        if (index == 1) loadLessons();
    } else if (tag >= kOpenLessonAlertTag) {
        openLesson(tag - kOpenLessonAlertTag, index);
    } else if (tag >= kDeleteLessonAlertTag) {
        if (index == 1) deleteLesson(tag);
    }
}

// ---- rows

int LessonsViewController::numberOfRows(ui::TableView&, int section)
{
    return section == kLessonSection ? static_cast<int>(book_->lessons.size()) : 0;
}

std::optional<double> LessonsViewController::heightForRow(ui::TableView&, ui::IndexPath) { return LessonCell::rowHeight(); }

std::shared_ptr<ui::TableViewCell> LessonsViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // The screen owns the table and the table its cells, so a strong capture in the cell's
    // callback would form a cycle that keeps the screen alive.
    auto weak = std::weak_ptr<LessonsViewController>(self());
    auto cell = LessonCell::dequeue(table, [weak](ui::Control& sender) {
        if (auto screen = weak.lock()) screen->cellButtonAction(&sender);
    });
    refreshLessonCell(*cell, lessonAt(path.row).get());
    return cell;
}

void LessonsViewController::refreshLessonCell(LessonCell& cell, const Lesson* lesson)
{
    // A dequeued cell can still show its former lesson, so the name and progress are cleared when
    // the row has none.
    if (!lesson) {
        cell.lessonNameLabel().setText({});
        cell.showProgress(std::nullopt);
        return;
    }
    cell.showLesson(*lesson);
    // cellButtonAction finds the lesson through this tag, so it must be renewed each time the cell
    // is filled.
    cell.statusButton().setTag(static_cast<int>(lesson->lessonIndexID));
}

// Replies can arrive before the view exists, when tableView_ is still null. If the table returns
// no LessonCell for the row, nothing is drawn; cellForRow fills the cell from the lesson later.
void LessonsViewController::refreshRow(const Lesson& lesson)
{
    if (!isViewLoaded()) return;
    if (auto* cell = dynamic_cast<LessonCell*>(tableView_->cellForRow({kLessonSection, static_cast<int>(lesson.lessonIndexID)})))
        refreshLessonCell(*cell, &lesson);
}

void LessonsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    auto lesson = lessonAt(path.row);
    // A lesson that is not ready loses its highlight at once; a ready one keeps it until
    // openLesson handles the alert's answer.
    if (!lesson || lesson->status != Lesson::kStatusReady) {
        table.deselectRow(path, true);
        return;
    }
    askHowToOpen(path.row);
}
