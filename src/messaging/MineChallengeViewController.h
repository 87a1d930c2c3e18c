#pragma once

#include "messaging/NoticeRows.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The challenge lists, one for the process. Not built yet as a screen: a title and a back button; it keeps
// the challenges the signed-in IM user sent and received, over the notice store.
class MineChallengeViewController : public ui::ViewController {
public:
    static std::shared_ptr<MineChallengeViewController> shareController();

    MineChallengeViewController();

    const NoticeRows& mineChallengeSource() const { return mineChallengeSource_; }
    const NoticeRows& mineAcceptChallengeSource() const { return mineAcceptChallengeSource_; }
    // Unread challenges sent plus unread challenges received.
    std::int64_t unreadCount() const;
    // Replaces both lists by the stored challenges of the signed-in IM user; nothing without one.
    void loadChallengeSourceFromLocalDB();
    // Adds a challenge found in a conversation and stores it, unless it is there already: to the sent ones
    // when its "vs" is 1, else to the received ones.
    void addNewChallengeSource(NoticeRecord record);
    // Empties the lists; stored challenges stay.
    void clear();

private:
    NoticeRows mineChallengeSource_{NoticeStore::Kind::SentChallenges};
    NoticeRows mineAcceptChallengeSource_{NoticeStore::Kind::ReceivedChallenges};
};
