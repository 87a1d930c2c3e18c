#include "messaging/SystemMessageViewController.h"

#include "messaging/ApplyFriendViewController.h"
#include "core/PlainScreen.h"
#include "messaging/MessagingNotifications.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "messaging/SystemMessageTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

SystemMessageViewController::SystemMessageViewController(std::string layoutName)
    : BFBaseViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "系统消息");
}

SystemMessageViewController::~SystemMessageViewController()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(reloadObserver_);
}

ui::TableView& SystemMessageViewController::tableView() { return view(), *tableView_; }

void SystemMessageViewController::loadView()
{
    BFBaseViewController::loadView();
    tableView_ = addTableView();
}

void SystemMessageViewController::viewDidLoad()
{
    BFBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SystemMessageViewController>(shared_from_this());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    auto weak = std::weak_ptr<SystemMessageViewController>(self);
    reloadObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        MessagingNotifications::kSystemMessageReloadTableView, nullptr,
        [weak](const fnd::Notification&) {
            if (auto menu = weak.lock()) menu->reloadTableView();
        },
        fnd::NotificationCenter::Delivery::MainRunLoop);
}

void SystemMessageViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    reloadTableView();
}

void SystemMessageViewController::reloadTableView()
{
    if (tableView_) tableView_->reloadData();
}

std::int64_t SystemMessageViewController::unreadCount(int row) const
{
    auto notices = SystemAndTeacherReadViewController::shareController();
    switch (row) {
    case kFriendRequestsRow: return ApplyFriendViewController::shareController()->untreatedCount();
    case kTeachersRow: return notices->dataTeachersSource().unreadCount();
    case kSystemRow: return notices->dataSystemSource().unreadCount();
    default: return 0;
    }
}

std::shared_ptr<ui::TableViewCell> SystemMessageViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SystemMessageTableViewCell>(
        table.dequeueReusableCell(SystemMessageTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<SystemMessageTableViewCell>();
    cell->titleLable().setText(titleArray_.at(path.row));
    cell->setContent(unreadCount(path.row));
    return cell;
}

std::optional<double> SystemMessageViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return SystemMessageTableViewCell::rowHeight();
}

void SystemMessageViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, false);
    auto* navigation = navigationController();
    if (!navigation) return;
    if (path.row == kFriendRequestsRow) {
        navigation->pushViewController(ApplyFriendViewController::shareController(), true);
        return;
    }
    auto notices = SystemAndTeacherReadViewController::shareController();
    notices->setIsSystemDynamic(path.row == kSystemRow);
    navigation->pushViewController(notices, true);
}
