/*
 * Runs the common life of a one-table screen: the views are built, the table is tied to the
 * screen, and appearing and disappearing switch the request manager's replies on and off. The
 * virtual hooks are called at fixed points of this sequence, so a subclass changes the content and
 * keeps the order.
 */
#include "messaging/MessagingListViewController.h"

#include "core/request/RequestManager.h"
#include "messaging/NullDataView.h"
#include "platform/ui/TableView.h"

MessagingListViewController::MessagingListViewController(std::string layoutName, std::string emptyText)
    : BFBaseViewController(std::move(layoutName)), emptyText_(std::move(emptyText))
{
}

MessagingListViewController::~MessagingListViewController() = default;

std::shared_ptr<MessagingListViewController> MessagingListViewController::self()
{
    return std::static_pointer_cast<MessagingListViewController>(shared_from_this());
}

void MessagingListViewController::loadView()
{
    BFBaseViewController::loadView();
    tableView_ = addTableView();
    nullDataView_ = addNullDataView(emptyText_);
}

void MessagingListViewController::viewDidLoad()
{
    BFBaseViewController::viewDidLoad();
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
}

void MessagingListViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    // Listening starts before the refresh, so that a reply to a request sent by the refresh finds
    // this screen registered.
    RequestManager::sharedRequestManager()->addDelegate(self());
    refreshAtAppearance();
}

void MessagingListViewController::viewWillDisappear(bool animated)
{
    BFBaseViewController::viewWillDisappear(animated);
    removeNetworkConnectedView();
    RequestManager::sharedRequestManager()->removeDelegate(self());
    hideHud();
    tidyUpAtDisappearance();
}

void MessagingListViewController::reloadTable()
{
    // Before loadView() there is no table, and the call does nothing.
    if (tableView_) tableView_->reloadData();
}

void MessagingListViewController::didConnectionStateChanged()
{
    coverWithNetworkConnectedView(tableView_->frame());
    reloadTable();
    // Comes after reloadTable(), so that an override which shows the empty-list view there does
    // not win.
    nullDataView_->show(false);
}

void MessagingListViewController::reloadButtonClicked()
{
    reloadWhenReachable([this] { reloadTable(); });
}

