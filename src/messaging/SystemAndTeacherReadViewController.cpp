#include "messaging/SystemAndTeacherReadViewController.h"

#include "messaging/NoticeListPage.h"
#include "messaging/SystemDynamicTableViewCell.h"
#include "messaging/TeacherReadTableViewCell.h"
#include "platform/ui/TableView.h"

#include <algorithm>

std::shared_ptr<SystemAndTeacherReadViewController> SystemAndTeacherReadViewController::shareController()
{
    static const auto list = [] {
        auto made = std::make_shared<SystemAndTeacherReadViewController>();
        made->loadDataSystemSourceFromLocalDB();
        made->loadDataTeachersSourceFromLocalDB();
        return made;
    }();
    return list;
}

SystemAndTeacherReadViewController::SystemAndTeacherReadViewController() = default;
SystemAndTeacherReadViewController::~SystemAndTeacherReadViewController() = default;

ui::TableView& SystemAndTeacherReadViewController::tableView() { return view(), page_->tableView(); }
NoticeListPage& SystemAndTeacherReadViewController::page() { return view(), *page_; }

void SystemAndTeacherReadViewController::loadView()
{
    page_ = std::make_unique<NoticeListPage>(*this, isSystemDynamic_ ? "系统动态" : "老师批阅", "暂无消息");
    setView(page_->root());
}

void SystemAndTeacherReadViewController::viewDidLoad()
{
    auto self = std::static_pointer_cast<SystemAndTeacherReadViewController>(shared_from_this());
    page_->tableView().setDataSource(self);
    page_->tableView().setDelegate(self);
}

void SystemAndTeacherReadViewController::viewWillAppear(bool)
{
    setTitle(isSystemDynamic_ ? "系统动态" : "老师批阅");
    page_->tableView().reloadData();
    markShownListRead();
}

void SystemAndTeacherReadViewController::viewWillDisappear(bool) { markShownListRead(); }

void SystemAndTeacherReadViewController::markShownListRead() { shownList().markAllRead(); }

void SystemAndTeacherReadViewController::reloadTable()
{
    if (page_) page_->tableView().reloadData();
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
    const int count = static_cast<int>(std::min<std::size_t>(shownList().rows().size(), kMaximumRows));
    page_->showEmpty(count == 0);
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
