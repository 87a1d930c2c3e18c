#pragma once

#include "messaging/ApplyFriendTableViewCellDelegate.h"
#include "messaging/MessagingListViewController.h"
#include "messaging/NoticeRows.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

// The friend requests the signed-in IM user received, one list for the process so that IM events add to it
// while the screen is closed; as a screen, 60-point rows newest first where the pupil accepts (the IM
// acceptance, then request 63 with the applicant's plain id) or refuses (the IM rejection). The IM steps run
// asynchronously behind the progress HUD; an acceptance the school has not confirmed stays offered as a retry
// of request 63 alone. Leaving by the back button posts "setupUntreatedApplyCount".
class ApplyFriendViewController : public MessagingListViewController, public ApplyFriendTableViewCellDelegate {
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

    void backAction();

    void applyCellAddFriendAtIndexPath(ui::IndexPath path) override;
    void applyCellRefuseFriendAtIndexPath(ui::IndexPath path) override;

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void viewDidLoad() override;
    // The rows, and the empty-list view while online with none.
    void reloadTable() override;

private:
    std::shared_ptr<ApplyFriendViewController> self();
    const NoticeRecord* row(ui::IndexPath path) const;
    // The IM step of an acceptance or refusal, behind the HUD.
    void treat(const NoticeRecord& entry, bool accept);
    void confirmAcceptance(const std::string& applicant);

    NoticeRows dataSource_{NoticeStore::Kind::FriendRequests};
};
