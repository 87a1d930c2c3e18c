#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/EVTableExtendLoadViewDelegate.h"

#include <cstdint>
#include <memory>
#include <set>

class Book;
class Lesson;
class LessonCell;
class LessonsInfoCell;
class EVTableExtendLoadView;
namespace ui {
class ActivityIndicatorView;
class Button;
class TableView;
} // namespace ui

// The screen of one textbook: a header with cover, description and lesson count, and one row per lesson
// whose button downloads the lesson (its analysis archive, then its package), cancels a running package
// download or deletes the downloaded package. A ready lesson opens follow-reading or dictation; the book can
// be taken off the shelf. The screen hears the request manager only while it is in view.
class LessonsViewController : public ui::ViewController,
                              public RequestManagerDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public EVTableExtendLoadViewDelegate,
                              public ui::AlertViewDelegate {
public:
    static constexpr int kDeleteBookAlertTag = 100;
    static constexpr int kRetryAlertTag = 101;
    static constexpr int kDeleteLessonAlertTag = 200;  // + lessonIndexID
    static constexpr int kOpenLessonAlertTag = 4400;   // + row

    explicit LessonsViewController(std::shared_ptr<Book> book);
    // The same, and the lesson of row `lessonIndex` starts downloading once the list is first shown.
    LessonsViewController(std::shared_ptr<Book> book, int lessonIndex);
    ~LessonsViewController() override;

    const std::shared_ptr<Book>& book() const { return book_; }
    int lessonIndex() const { return lessonIndex_; }
    bool isRefreshing() const { return isRefresh_; }
    ui::TableView& tableView();
    ui::ActivityIndicatorView& activityView();
    ui::Button& deleteBookButton();
    LessonsInfoCell& lessonsInfoCell();
    EVTableExtendLoadView& headerLoadView();

    void backAction();
    void deleteBookAction();
    // The row button; with no sender the row is lessonIndex() and only a downloadable lesson is acted on.
    void cellButtonAction(ui::View* sender);
    void refreshLessonCell(LessonCell& cell, const Lesson* lesson);

    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void requestTypeRefreshProgress(int type, double progress, const std::shared_ptr<FileDownloader>& downloader) override;

    // Table
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& view) override;
    void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;

    // Pull to refresh
    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView&) override;
    bool tableExtendLoadViewIsLoading(EVTableExtendLoadView&) override { return isRefresh_; }
    std::optional<fnd::Date> tableExtendLoadViewUpdateDate(EVTableExtendLoadView&) override;

    void alertClickedButton(ui::AlertView& alert, int index) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<LessonsViewController> self();
    std::shared_ptr<Lesson> lessonAt(int row) const;
    // The lesson of a reply when it belongs to this book and is in its list.
    std::shared_ptr<Lesson> ownLesson(const std::shared_ptr<Lesson>& lesson) const;
    bool isOwnBook(const RequestObject& userData) const;
    void probeAndLoad();
    void loadLessons();
    void showList();
    void refreshOffline();
    void showLoadFailure();
    void startDownload(const std::shared_ptr<Lesson>& lesson);
    void archiveArrived(const std::shared_ptr<Lesson>& lesson);
    void askHowToOpen(int row);
    void packageArrived(const std::shared_ptr<Lesson>& lesson);
    void packageFailed(const std::shared_ptr<Lesson>& lesson, const RequestErrorPtr& error);
    void cancelDownload(const std::shared_ptr<Lesson>& lesson);
    void askToDeleteLesson(const std::shared_ptr<Lesson>& lesson);
    void deleteLesson(int tag);
    void deleteBook();
    void openLesson(int row, int button);
    void refreshRow(const Lesson& lesson);

    std::shared_ptr<Book> book_;
    int lessonIndex_ = -1;
    bool isRefresh_ = false;
    // Lessons whose analysis archive this screen asked for and whose package it has not asked for yet.
    std::set<std::int64_t> fetchingArchives_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
    std::shared_ptr<ui::Button> deleteBookButton_;
    std::shared_ptr<LessonsInfoCell> lessonsInfoCell_;
    std::shared_ptr<EVTableExtendLoadView> headerLoadView_;
};
