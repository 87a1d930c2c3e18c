#pragma once

#include "messaging/NoticeRows.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// The friend-request list, one for the process. Not built yet as a screen: a title and a back button; it
// keeps the requests the signed-in IM user received, over the notice store.
class ApplyFriendViewController : public ui::ViewController {
public:
    static std::shared_ptr<ApplyFriendViewController> shareController();

    ApplyFriendViewController();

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

private:
    NoticeRows dataSource_{NoticeStore::Kind::FriendRequests};
};
