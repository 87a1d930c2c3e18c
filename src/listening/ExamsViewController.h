#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Book;
class Lesson;
class LessonCell;
namespace ui {
class ActivityIndicatorView;
class TableView;
} // namespace ui

// The listening materials of one exam book. Each row downloads its material's MP3 (at most three queued at a
// time), cancels a running download or deletes the file; a material on the device opens the player. The screen
// watches the kind of network and asks before downloading over mobile data. It hears the request manager only
// while it is in view.
class ExamsViewController : public ui::ViewController,
                            public RequestManagerDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate {
public:
    static constexpr int kNetworkAlertTag = 0;
    static constexpr int kListFailureAlertTag = 100;
    static constexpr int kDeleteAlertTag = 200;  // + lessonIndexID
    static constexpr std::size_t kMaxQueued = 3;
    static constexpr std::int64_t kListeningExamType = 3;

    explicit ExamsViewController(std::shared_ptr<Book> book);
    ~ExamsViewController() override;

    const std::shared_ptr<Book>& book() const { return book_; }
    // The material (its lessonId in decimal) to scroll to and download once the list has loaded; forgotten when
    // the screen disappears.
    void setLessonId(std::optional<std::string> lessonId) { lessonId_ = std::move(lessonId); }
    const std::optional<std::string>& lessonId() const { return lessonId_; }
    const std::vector<std::shared_ptr<Lesson>>& loadingArray() const { return loadingArray_; }
    bool isWifiAble() const { return isWifiAble_; }
    ui::TableView& tableView();

    void backAction();
    // The row button; with no sender the row is the one the screen scrolled to.
    void cellButtonAction(ui::View* sender);
    // Whether downloads may run now; on anything but WiFi with materials queued, stops their transfers and asks.
    bool checkNetworkStatus();
    void refreshLessonCell(LessonCell& cell, const Lesson& lesson);

    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void requestTypeRefreshProgress(int type, double progress, const std::shared_ptr<FileDownloader>& downloader) override;

    // Table
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ExamsViewController> self();
    std::shared_ptr<Lesson> lessonAt(int row) const;
    // The book's own record of a material, found by book and material id.
    std::shared_ptr<Lesson> ownLesson(const std::shared_ptr<Lesson>& lesson) const;
    void loadList();
    void showList();
    void listArrived(const RequestObject& result);
    void openRequestedLesson();
    void startDownload(const std::shared_ptr<Lesson>& lesson);
    void cancelDownload(const std::shared_ptr<Lesson>& lesson);
    void downloadFinished(const std::shared_ptr<Lesson>& lesson);
    void downloadFailed(const std::shared_ptr<Lesson>& lesson);
    void leaveQueue(const Lesson& lesson);
    void resetQueue();
    void deleteLesson(int tag);
    void refreshRow(const Lesson& lesson);

    std::shared_ptr<Book> book_;
    std::optional<std::string> lessonId_;
    std::vector<std::shared_ptr<Lesson>> loadingArray_;
    bool isWifiAble_ = false;
    int lessonIndex_ = 0;
    fnd::ObserverToken reachabilityObserver_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
};
