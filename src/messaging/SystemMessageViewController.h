#pragma once

#include "messaging/BFBaseViewController.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>


// The system-messages menu: "好友请求", "老师批阅" and "系统动态", each with its unread count (untreated
// friend requests, unread marking notices, unread news), opening the friend-request list or the notice list
// with the kind chosen. It reloads on appearing and on "systemMessageReloadTableView".
class SystemMessageViewController : public BFBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static constexpr int kFriendRequestsRow = 0, kTeachersRow = 1, kSystemRow = 2;

    explicit SystemMessageViewController(std::string layoutName);
    ~SystemMessageViewController() override;

    const std::array<std::string, 3>& titleArray() const { return titleArray_; }
    ui::TableView& tableView();
    // The unread count a row shows.
    std::int64_t unreadCount(int row) const;
    void reloadTableView();

    // Table
    int numberOfRows(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::array<std::string, 3> titleArray_{"好友请求", "老师批阅", "系统动态"};
    std::shared_ptr<ui::TableView> tableView_;
    fnd::ObserverToken reloadObserver_;
};
