#pragma once

#include "messaging/NoticeRows.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The friend-request list, one for the process. Not built yet as a screen: a title and a back button; it
// keeps the requests of the signed-in IM user in memory.
class ApplyFriendViewController : public ui::ViewController {
public:
    static std::shared_ptr<ApplyFriendViewController> shareController();

    ApplyFriendViewController();

    // The requests, untreated ones unread.
    const NoticeRows& dataSource() const { return dataSource_; }
    std::int64_t untreatedCount() const { return dataSource_.unreadCount(); }
    // Replaces the rows by the stored requests of the signed-in IM user; nothing without one.
    void loadDataSourceFromLocalDB();
    // Empties the rows; stored requests stay.
    void clear();

private:
    NoticeRows dataSource_;
};
