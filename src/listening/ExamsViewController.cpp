/*
 * Shows the lessons of one book as rows whose button downloads, cancels or deletes, depending on
 * the lesson's status. Requests go out through the shared RequestManager; replies come back to the
 * requestType methods, are matched to the book's own records by ownLesson, and lead to a redrawn
 * row. loadingArray_ holds the lessons queued for download, including those waiting for the user's
 * answer to the network question. alertClickedButton tells the questions apart by the alert's tag
 * alone. Replies are heard only between viewWillAppear and viewWillDisappear.
 */
#include "listening/ExamsViewController.h"

#include "core/BackButton.h"
#include "core/Book.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/FileDownloader.h"
#include "core/transfer/TransferCenter.h"
#include "listening/AVAudioTool.h"
#include "listening/LessonCell.h"
#include "listening/ListenMaterials.h"
#include "listening/ListenExerciseController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"

#include <algorithm>

ExamsViewController::ExamsViewController(std::shared_ptr<Book> book)
    : ui::ViewController(ScreenHelpers::isTablet() ? "ExamsViewController_iPad" : "ExamsViewController"),
      book_(std::move(book))
{
}

ExamsViewController::~ExamsViewController()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(reachabilityObserver_);
}

std::shared_ptr<ExamsViewController> ExamsViewController::self()
{
    return std::static_pointer_cast<ExamsViewController>(shared_from_this());
}

// The comma runs view() first for its effect: tableView_ is null until loadView has made it.
ui::TableView& ExamsViewController::tableView() { return view(), *tableView_; }

void ExamsViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width, screen.height});
    activityView_ = std::make_shared<ui::ActivityIndicatorView>();
    activityView_->color = ui::Color::white(0.67);
    activityView_->setCenter({screen.width / 2, screen.height / 2});
    root->addSubview(tableView_);
    root->addSubview(activityView_);
    setView(root);
}

void ExamsViewController::viewDidLoad()
{
    setTitle(book_->bookName);
    auto weak = std::weak_ptr<ExamsViewController>(self());
    BackButton::install(*this, ui::weakAction(self(), &ExamsViewController::backAction));
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    // A book that already has lessons is shown as it is, unless a particular lesson was asked for:
    // openRequestedLesson runs only from a list reply.
    if ((lessonId_ && !lessonId_->empty()) || book_->lessons.empty()) loadList();
    // The handler holds the screen weakly; a strong reference kept by the notification centre
    // would stop the destructor, which removes the observer, from ever running.
    reachabilityObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        net::Reachability::kChangedNotification, nullptr,
        [weak](const fnd::Notification&) {
            if (auto screen = weak.lock()) screen->checkNetworkStatus();
        },
        fnd::NotificationCenter::Delivery::MainRunLoop);
}

void ExamsViewController::viewWillAppear(bool)
{
    RequestManager::sharedRequestManager()->addDelegate(self());
    // Statuses may have changed while the screen was not registered for replies, so the rows are
    // drawn anew.
    tableView_->reloadData();
}

void ExamsViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    lessonId_.reset();
}

void ExamsViewController::backAction()
{
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// ---- the list

std::shared_ptr<Lesson> ExamsViewController::lessonAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(book_->lessons.size())) return nullptr;
    return book_->lessons[static_cast<std::size_t>(row)];
}

std::shared_ptr<Lesson> ExamsViewController::ownLesson(const std::shared_ptr<Lesson>& lesson) const
{
    // A lesson of another book yields null. Otherwise the book's own object is returned, not the
    // equal one passed in, because refreshRow finds rows by pointer.
    if (!lesson || lesson->bookIndexID != book_->bookID) return nullptr;
    for (const auto& own : book_->lessons)
        if (own == lesson || own->isEqual(*lesson)) return own;
    return nullptr;
}

void ExamsViewController::loadList()
{
    tableView_->setHidden(true);
    activityView_->startAnimating();
    RequestManager::sharedRequestManager()->getExamLessonList(book_->bookID, kListeningExamType);
}

void ExamsViewController::showList()
{
    tableView_->setHidden(false);
    activityView_->stopAnimating();
    tableView_->reloadData();
}

void ExamsViewController::listArrived(const RequestObject& result)
{
    auto lessons = result.object<std::vector<std::shared_ptr<Lesson>>>();
    // An empty reply leaves the book's earlier lessons in place, and the requested lesson is not
    // looked for.
    if (!lessons || lessons->empty()) {
        showList();
        ScreenHelpers::showAlert("提示", "试卷列表为空", "确定");
        return;
    }
    book_->lessons = *lessons;
    showList();
    if (lessonId_ && !lessonId_->empty()) openRequestedLesson();
}

void ExamsViewController::openRequestedLesson()
{
    const auto& lessons = book_->lessons;
    // The ids are compared as text: lessonId 7 matches "7" but not "07".
    const auto found = std::find_if(lessons.begin(), lessons.end(),
                                    [&](const auto& lesson) { return std::to_string(lesson->lessonId) == *lessonId_; });
    if (found == lessons.end()) {
        ScreenHelpers::showAlert("提示", "没有该泛听", "确定");
        return;
    }
    lessonIndex_ = static_cast<int>(found - lessons.begin());
    tableView_->scrollToRow({0, lessonIndex_}, ui::TableViewScrollPosition::Top, true);
    cellButtonAction(nullptr);
}

// ---- downloads

void ExamsViewController::cellButtonAction(ui::View* sender)
{
    auto lesson = lessonAt(sender ? sender->tag() : lessonIndex_);
    if (!lesson) return;
    switch (lesson->status) {
    case Lesson::kStatusMissing:
    case Lesson::kStatusDownloadable:
        startDownload(lesson);
        break;
    case Lesson::kStatusDownloading:
        cancelDownload(lesson);
        break;
    case Lesson::kStatusReady:
        // The lesson travels in the alert tag: lessonIndexID 37 gives 237, which deleteLesson
        // matches again when the answer comes.
        ScreenHelpers::showAlert("温馨提示", "是否要删除该课程？", "取消", {"确定"},
                                 kDeleteAlertTag + static_cast<int>(lesson->lessonIndexID), self());
        break;
    default:
        break;
    }
}

void ExamsViewController::startDownload(const std::shared_ptr<Lesson>& lesson)
{
    if (loadingArray_.size() >= kMaxQueued) {
        ScreenHelpers::showAlert("温馨提示", "最多同时只能下载3课！", "确定");
        return;
    }
    // Queued before the network check, because checkNetworkStatus asks only when the queue is not
    // empty. Off WiFi it returns false, and the lesson waits in the queue until the alert's answer
    // starts or drops it.
    loadingArray_.push_back(lesson);
    if (checkNetworkStatus()) RequestManager::sharedRequestManager()->downloadExamMP3(lesson);
    refreshRow(*lesson);
}

void ExamsViewController::cancelDownload(const std::shared_ptr<Lesson>& lesson)
{
    leaveQueue(*lesson);
    if (auto center = CoreServices::transferCenter()) center->cancelDownloadLessonPackage(lesson);
    lesson->status = Lesson::kStatusDownloadable;
    refreshRow(*lesson);
}

void ExamsViewController::leaveQueue(const Lesson& lesson)
{
    // Matches by isEqual, so every equal entry goes, even one that is a different object from the
    // lesson passed in.
    loadingArray_.erase(std::remove_if(loadingArray_.begin(), loadingArray_.end(),
                                       [&](const auto& queued) { return queued->isEqual(lesson); }),
                        loadingArray_.end());
}

bool ExamsViewController::checkNetworkStatus()
{
    const auto status = net::Reachability::status();
    if (status == net::Reachability::Status::WiFi) {
        isWifiAble_ = true;
        return true;
    }
    // With nothing queued there is nothing to stop or ask about, and the flag drops. With lessons
    // queued it keeps its value, so the message below can tell WiFi that was lost from WiFi that
    // was not there.
    if (loadingArray_.empty()) {
        isWifiAble_ = false;
        return true;
    }
    // Only the transfers stop; the lessons stay in loadingArray_, from which alertClickedButton
    // restarts them or resetQueue clears them.
    if (auto center = CoreServices::transferCenter())
        for (const auto& lesson : loadingArray_) center->cancelDownloadLessonPackage(lesson);
    const char* message = status == net::Reachability::Status::None ? "网络连接失败，请检查网络！"
                          : isWifiAble_                             ? "WiFi没啦？？继续下载吗？"
                                                                    : "当前网络无WiFi，继续下载可能会被运营商收取流量费用";
    ScreenHelpers::showAlert("提示", message, "取消", {"继续下载"}, kNetworkAlertTag, self());
    return false;
}

void ExamsViewController::downloadFinished(const std::shared_ptr<Lesson>& lesson)
{
    leaveQueue(*lesson);
    refreshRow(*lesson);
}

void ExamsViewController::downloadFailed(const std::shared_ptr<Lesson>& lesson)
{
    lesson->status = Lesson::kStatusMissing;
    // While isWifiAble_ is false the lesson keeps its place: it still counts toward kMaxQueued and
    // is requested again if the user agrees to continue.
    if (isWifiAble_) leaveQueue(*lesson);
    refreshRow(*lesson);
}

// checkNetworkStatus has already cancelled the transfers before putting the question, so only the
// statuses, rows and queue are reset here.
void ExamsViewController::resetQueue()
{
    for (const auto& lesson : loadingArray_) {
        lesson->status = Lesson::kStatusMissing;
        refreshRow(*lesson);
    }
    loadingArray_.clear();
}

void ExamsViewController::deleteLesson(int tag)
{
    auto data = DataSource::sharedDataSource();
    for (const auto& lesson : book_->lessons) {
        if (lesson->lessonIndexID + kDeleteAlertTag != tag) continue;
        lesson->status = Lesson::kStatusMissing;
        ListenMaterials::deleteMaterial(*lesson);
        // Saved at once, so that a restart never lists a material whose file is gone.
        data->saveUserBooks();
        refreshRow(*lesson);
    }
}

void ExamsViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    const int tag = alert.tag();
    if (index == 0) {
        // Only the network question gives the queue up; the other questions leave running transfers alone.
        if (tag == kNetworkAlertTag) resetQueue();
        return;
    }
    // The order of the tests matters: 100 is the list question, 200 and above a deletion, and what
    // is left, 0, the network question. The ranges stay apart only while lessonIndexID is not
    // negative.
    if (tag == kListFailureAlertTag) {
        loadList();
    } else if (tag >= kDeleteAlertTag) {
        deleteLesson(tag);
    } else {
        // Sent without another checkNetworkStatus, which off WiFi would cancel the transfers and
        // ask the same question again.
        for (const auto& lesson : loadingArray_) RequestManager::sharedRequestManager()->downloadExamMP3(lesson);
        for (const auto& lesson : loadingArray_) refreshRow(*lesson);
    }
}

// ---- replies

void ExamsViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    if (type == kRequestTypeGetExamList) {
        listArrived(result);
    } else if (type == kRequestTypeDownloadExamMP3) {
        // The lesson in the result comes first; the one sent along with the request serves when
        // the result holds none.
        auto lesson = result.object<Lesson>() ? result.object<Lesson>() : userData.object<Lesson>();
        if (auto own = ownLesson(lesson)) downloadFinished(own);
    }
}

void ExamsViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject& userData)
{
    if (type == kRequestTypeGetExamList) {
        activityView_->stopAnimating();
        ScreenHelpers::showAlert("错误", "加载课程列表失败，请重试!", "取消", {"重试"}, kListFailureAlertTag, self());
    } else if (type == kRequestTypeDownloadExamMP3) {
        auto lesson = userData.object<Lesson>();
        if (!lesson) return;
        // Marked before the ownership test, so a record from another book changes status too; the
        // alert is shown for it as well.
        lesson->status = Lesson::kStatusMissing;
        if (auto own = ownLesson(lesson)) downloadFailed(own);
        ScreenHelpers::showAlert("失败", "下载音频文件失败", "确定");
    }
}

void ExamsViewController::requestTypeRefreshProgress(int, double, const std::shared_ptr<FileDownloader>& downloader)
{
    if (!downloader) return;
    // The reported figure is not used: the row is redrawn from the lesson's own status and
    // downloadProgress.
    if (auto lesson = ownLesson(downloader->userData.object<Lesson>())) refreshRow(*lesson);
}

// ---- rows

int ExamsViewController::numberOfRows(ui::TableView&, int) { return static_cast<int>(book_->lessons.size()); }

std::optional<double> ExamsViewController::heightForRow(ui::TableView&, ui::IndexPath) { return LessonCell::rowHeight(); }

std::shared_ptr<ui::TableViewCell> ExamsViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // The screen keeps the table and the table its cells, so a strong capture in the button
    // handler would form a cycle.
    auto weak = std::weak_ptr<ExamsViewController>(self());
    auto cell = LessonCell::dequeue(table, [weak](ui::Control& sender) {
        if (auto screen = weak.lock()) screen->cellButtonAction(&sender);
    });
    if (auto lesson = lessonAt(path.row)) refreshLessonCell(*cell, *lesson);
    return cell;
}

void ExamsViewController::refreshLessonCell(LessonCell& cell, const Lesson& lesson)
{
    cell.showLesson(lesson);
    const auto& lessons = book_->lessons;
    const auto at = std::find_if(lessons.begin(), lessons.end(), [&](const auto& own) { return own.get() == &lesson; });
    // The lesson must be an element of book_->lessons. For any other object the tag equals the
    // list's size, say 5 for five lessons, and lessonAt turns a tap on it into nothing.
    cell.statusButton().setTag(static_cast<int>(at - lessons.begin()));
}

void ExamsViewController::refreshRow(const Lesson& lesson)
{
    if (!isViewLoaded()) return;
    const auto& lessons = book_->lessons;
    const auto at = std::find_if(lessons.begin(), lessons.end(), [&](const auto& own) { return own.get() == &lesson; });
    if (at == lessons.end()) return;
    // Without a LessonCell for the row nothing is drawn; cellForRow reads the lesson afresh when
    // the table next asks for it.
    if (auto* cell = dynamic_cast<LessonCell*>(tableView_->cellForRow({0, static_cast<int>(at - lessons.begin())})))
        refreshLessonCell(*cell, lesson);
}

void ExamsViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    auto lesson = lessonAt(path.row);
    if (!lesson || lesson->status != Lesson::kStatusReady) return;
    // The player gets the lesson before the push because ListenExerciseController is constructed
    // without one.
    AVAudioTool::sharedAudio().initPlayerWithLesson(lesson);
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<ListenExerciseController>(), true);
}
