#include "messaging/SystemAndTeacherReadViewController.h"

#include "core/PlainScreen.h"
#include "messaging/KeptScreen.h"
#include "messaging/NetworkConnectedView.h"
#include "messaging/NullDataView.h"
#include "messaging/SystemDynamicTableViewCell.h"
#include "messaging/TeacherReadTableViewCell.h"
#include "platform/ui/TableView.h"

#include <algorithm>

std::shared_ptr<SystemAndTeacherReadViewController> SystemAndTeacherReadViewController::shareController()
{
    return KeptScreen<SystemAndTeacherReadViewController>::get();
}

SystemAndTeacherReadViewController::SystemAndTeacherReadViewController() { PlainScreen::setUp(*this, "系统动态"); }
SystemAndTeacherReadViewController::~SystemAndTeacherReadViewController() = default;

ui::TableView& SystemAndTeacherReadViewController::tableView() { return view(), *tableView_; }
NullDataView& SystemAndTeacherReadViewController::nullDataView() { return view(), *nullDataView_; }

void SystemAndTeacherReadViewController::loadView()
{
    BFBaseViewController::loadView();
    tableView_ = addTableView();
    nullDataView_ = addNullDataView("暂无消息");
}

void SystemAndTeacherReadViewController::viewDidLoad()
{
    BFBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SystemAndTeacherReadViewController>(shared_from_this());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
}

void SystemAndTeacherReadViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    setTitle(isSystemDynamic_ ? "系统动态" : "老师批阅");
    reloadTable();
    markShownListRead();
}

void SystemAndTeacherReadViewController::viewWillDisappear(bool animated)
{
    BFBaseViewController::viewWillDisappear(animated);
    markShownListRead();
    removeNetworkConnectedView();
}

void SystemAndTeacherReadViewController::markShownListRead() { shownList().markAllRead(); }

void SystemAndTeacherReadViewController::reloadTable()
{
    if (tableView_) tableView_->reloadData();
}

void SystemAndTeacherReadViewController::didConnectionStateChanged()
{
    coverWithNetworkConnectedView(tableView_->frame());
    reloadTable();
}

void SystemAndTeacherReadViewController::reloadButtonClicked()
{
    reloadWhenReachable([this] { reloadTable(); });
}

void SystemAndTeacherReadViewController::loadDataTeachersSourceFromLocalDB()
{
    dataTeachersSource_.load();
    reloadTable();
}

void SystemAndTeacherReadViewController::loadDataSystemSourceFromLocalDB()
{
    dataSystemSource_.load();
    reloadTable();
}

void SystemAndTeacherReadViewController::addNewSystemSource(NoticeRecord record)
{
    if (dataSystemSource_.add(std::move(record))) reloadTable();
}

void SystemAndTeacherReadViewController::addNewTeachersSource(NoticeRecord record)
{
    if (dataTeachersSource_.add(std::move(record))) reloadTable();
}

void SystemAndTeacherReadViewController::clear()
{
    dataSystemSource_.clear();
    dataTeachersSource_.clear();
    reloadTable();
}

// ---- table

int SystemAndTeacherReadViewController::numberOfRows(ui::TableView&, int)
{
    const int count = networkConnectedView() ? 0 : static_cast<int>(std::min<std::size_t>(shownList().rows().size(), kMaximumRows));
    nullDataView_->show(!networkConnectedView() && count == 0);
    return count;
}

std::shared_ptr<ui::TableViewCell> SystemAndTeacherReadViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const NoticeRecord& record = shownList().rows().at(path.row);
    if (isSystemDynamic_) {
        auto cell = std::dynamic_pointer_cast<SystemDynamicTableViewCell>(
            table.dequeueReusableCell(SystemDynamicTableViewCell::kReuseIdentifier));
        if (!cell) cell = std::make_shared<SystemDynamicTableViewCell>();
        cell->setContent(record);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<TeacherReadTableViewCell>(
        table.dequeueReusableCell(TeacherReadTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<TeacherReadTableViewCell>();
    cell->setContent(record);
    return cell;
}

std::optional<double> SystemAndTeacherReadViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const NoticeRecord& record = shownList().rows().at(path.row);
    return isSystemDynamic_ ? SystemDynamicTableViewCell::heightWithContent(record)
                            : TeacherReadTableViewCell::heightWithContent(record);
}
