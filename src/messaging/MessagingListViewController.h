#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "messaging/BFBaseViewController.h"
#include "messaging/NetworkConnectedDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>

class NullDataView;
namespace ui {
class TableView;
class View;
} // namespace ui

// The messaging screens that are one list: a table over the page with the empty-list view above it
// (`BFBaseViewController::addTableView`, `addNullDataView`), the screen as the table's data source and
// delegate, and the school's replies heard while the screen is shown (from every appearance to the next
// disappearance, which also takes the offline view and the progress HUD away). Offline, the offline view
// covers the table, which shows its rows again, and the empty-list view hides.
//
// A screen fills in what is its own through the hooks: `reloadTable` (the rows shown again, by default the
// table reloaded), what it does at each appearance (by default `reloadTable`) and disappearance (nothing).
// The reload button, by default, waits until the host is reachable and calls `reloadTable`.
class MessagingListViewController : public BFBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public RequestManagerDelegate,
                                    public NetworkConnectedDelegate {
public:
    ~MessagingListViewController() override;

    ui::TableView& tableView() { return view(), *tableView_; }
    NullDataView& nullDataView() { return view(), *nullDataView_; }

    void didConnectionStateChanged() override;
    void reloadButtonClicked() override;

protected:
    // `emptyText` is what the empty-list view says.
    MessagingListViewController(std::string layoutName, std::string emptyText);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    virtual void reloadTable();
    virtual void refreshAtAppearance() { reloadTable(); }
    virtual void tidyUpAtDisappearance() {}

private:
    std::shared_ptr<MessagingListViewController> self();

    std::string emptyText_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<NullDataView> nullDataView_;
};
