#pragma once

#include "messaging/BFBaseViewController.h"
#include "messaging/NetworkConnectedDelegate.h"
#include "messaging/NoticeRows.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>

class NullDataView;

// The system news and the teachers' marking notices of the signed-in IM user, one keeper for the process
// over the notice store, and the screen that shows one of the two lists ("系统动态" or "老师批阅"): the
// newest 200 rows, the empty-list view when there are none. Showing a list marks it read, on appearing and
// again on leaving, so the other list keeps its unread count. Offline, the offline view covers the table
// and no rows show.
class SystemAndTeacherReadViewController : public BFBaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public NetworkConnectedDelegate {
public:
    static constexpr int kMaximumRows = 200;

    static std::shared_ptr<SystemAndTeacherReadViewController> shareController();

    SystemAndTeacherReadViewController();
    ~SystemAndTeacherReadViewController() override;

    const NoticeRows& dataSystemSource() const { return dataSystemSource_; }
    const NoticeRows& dataTeachersSource() const { return dataTeachersSource_; }
    // Replace the rows by the stored notices of the signed-in IM user; nothing without one.
    void loadDataTeachersSourceFromLocalDB();
    void loadDataSystemSourceFromLocalDB();
    // Add a notice found in a conversation at the top and store it, unless it is there already.
    void addNewSystemSource(NoticeRecord record);
    void addNewTeachersSource(NoticeRecord record);
    // Empties the rows; stored notices stay.
    void clear();

    // Which list the screen shows: the news (true) or the marking notices.
    bool isSystemDynamic() const { return isSystemDynamic_; }
    void setIsSystemDynamic(bool systemDynamic) { isSystemDynamic_ = systemDynamic; }
    ui::TableView& tableView();
    NullDataView& nullDataView();

    // Table
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;

    // Offline
    void didConnectionStateChanged() override;
    void reloadButtonClicked() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    NoticeRows& shownList() { return isSystemDynamic_ ? dataSystemSource_ : dataTeachersSource_; }
    void markShownListRead();
    void reloadTable();

    NoticeRows dataSystemSource_{NoticeStore::Kind::SystemNotices};
    NoticeRows dataTeachersSource_{NoticeStore::Kind::TeacherNotices};
    bool isSystemDynamic_ = true;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<NullDataView> nullDataView_;
};
