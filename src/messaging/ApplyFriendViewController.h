#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "messaging/ApplyFriendTableViewCellDelegate.h"
#include "messaging/BFBaseViewController.h"
#include "messaging/NetworkConnectedDelegate.h"
#include "messaging/NoticeRows.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

class NullDataView;
namespace ui {
class TableView;
}

// The friend requests the signed-in IM user received, one list for the process so that IM events add to it
// while the screen is closed; as a screen, 60-point rows newest first where the pupil accepts (the IM
// acceptance, then request 63 with the applicant's plain id) or refuses (the IM rejection). The IM steps run
// asynchronously behind the progress HUD; an acceptance the school has not confirmed stays offered as a retry
// of request 63 alone. Leaving by the back button posts "setupUntreatedApplyCount".
class ApplyFriendViewController : public BFBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ApplyFriendTableViewCellDelegate,
                                  public RequestManagerDelegate,
                                  public NetworkConnectedDelegate {
public:
    static std::shared_ptr<ApplyFriendViewController> shareController();

    ApplyFriendViewController();
    ~ApplyFriendViewController() override;

    // The requests, untreated ones unread.
    const NoticeRows& dataSource() const { return dataSource_; }
    std::int64_t untreatedCount() const { return dataSource_.unreadCount(); }
    // Replaces the rows by the stored requests of the signed-in IM user; nothing without one.
    void loadDataSourceFromLocalDB();
    // The stored request of that applicant, or null (also without an IM user).
    const NoticeRecord* loadDataSourceFromLocalDB(const std::string& applicant) const;
    // Stores a request record ("username", "applyMessage", "applyStyle", "isread") at the top, now: a new
    // request, or the applicant's earlier one with the new state and its first reason kept. Nothing without
    // a "username".
    void addNewApply(const nlohmann::json& record);
    // Forgets the request of that applicant, in the list and the store.
    void deleteEntityWithUserName(const std::string& applicant);
    // Empties the rows; stored requests stay.
    void clear();

    ui::TableView& tableView() { return view(), *tableView_; }
    void backAction();

    void applyCellAddFriendAtIndexPath(ui::IndexPath path) override;
    void applyCellRefuseFriendAtIndexPath(ui::IndexPath path) override;

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void didConnectionStateChanged() override;
    void reloadButtonClicked() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ApplyFriendViewController> self();
    const NoticeRecord* row(ui::IndexPath path) const;
    // The IM step of an acceptance or refusal, behind the HUD.
    void treat(const NoticeRecord& entry, bool accept);
    void confirmAcceptance(const std::string& applicant);
    void reloadTable();

    NoticeRows dataSource_{NoticeStore::Kind::FriendRequests};
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<NullDataView> nullDataView_;
};
