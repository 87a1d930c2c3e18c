#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "messaging/NewMessageAnnouncer.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/services/ImClient.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Label;
class TableView;
} // namespace ui

class ForcedLogoutHandler;
class SideProfileCard;

// The messaging hub, the menu of the main container: six rows (friends, messages, challenges, homework,
// system messages, settings) with unread badges. It recounts the unread messages of every IM conversation
// when it loads, on "setupUnreadMessageCount" and, once a turn of the loop, after the IM client's message
// events (from the store's unread counts and the unread messages with an ext, never the whole history),
// imports the notices it finds into the notice lists, and tells the home screen its red dots ("mainViewShowRedIcom",
// "mainHonmworkShowRed"). New messages and friend requests are announced (NewMessageAnnouncer); buddy
// events keep the friend cache, the sent requests and the conversations in step. Above the rows sits the
// pupil's profile card (SideProfileCard), refreshed on each appearance. A swipe to the left closes the menu.
class QMSideViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public svc::ImClientListener,
                             public RequestManagerDelegate {
public:
    static constexpr int kRowCount = 6;
    static constexpr int kFriendsRow = 0, kMessagesRow = 1, kChallengesRow = 2, kHomeworkRow = 3, kSystemRow = 4,
                         kSettingsRow = 5;

    QMSideViewController();
    ~QMSideViewController() override;

    ui::TableView& tableView();
    const std::array<std::string, kRowCount>& introducesArray() const { return introducesArray_; }
    const std::array<std::string, kRowCount>& headerImageArray() const { return headerImageArray_; }
    std::int64_t unreadMessageCout() const { return unreadMessageCout_; }
    std::int64_t unreadPKCount() const { return unreadPKCount_; }
    std::int64_t unreadHomeworkCount() const { return unreadHomeworkCount_; }
    std::int64_t unreadSystemCount() const { return unreadSystemCount_; }
    // The badge count of a row (rows 0 and 5 have none).
    std::int64_t badgeCount(int row) const;

    // The unread scan over every conversation, then setSystemUnreadCount.
    void setupUnreadMessageCount();
    // The badges and the home screen's red dots from the counts.
    void setSystemUnreadCount();
    // The friend requests changed: the badges again.
    void setupUntreatedApplyCount() { setSystemUnreadCount(); }
    SideProfileCard& profileCard();
    // The signature editor with the card's signature (the placeholder when there is none).
    void changeSignatureAction();
    const NewMessageAnnouncer& announcer() const { return announcer_; }
    void selectRow(int row);
    void swipeGesture();

    // Table
    int numberOfRows(ui::TableView&, int) override { return kRowCount; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    // IM events
    void didReceiveMessage(const svc::ImConversation&, const svc::ImMessage& message) override;
    void didReceiveMessages(const std::vector<svc::ImMessage>& messages) override;
    void didUnreadMessagesCountChanged() override { recountSoon(); }
    void didFinishedReceiveOfflineMessages() override { recountSoon(); }
    void didFinishedReceiveOfflineCmdMessages() override { recountSoon(); }
    void didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>&) override;
    void didUpdateBuddyList(const std::vector<svc::ImBuddy>&) override;
    void didRemovedByBuddy(const std::string& userName) override;
    void didRejectedByBuddy(const std::string& userName, const std::string&) override;

    // Requests: the profile (60) and the friends (64) for the card.
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<QMSideViewController> self();
    void askForFriends();
    void friendListAnswered();
    // Leaves the request manager once the menu is gone and every friend list it asked for is answered.
    void stopListeningWhenAnswered();
    // Counts one conversation's newest unread messages and imports their notices; a challenge notice that
    // does not parse is skipped alone, and with no IM user signed in marking and news notices stay unread
    // for the scan after the login.
    void scanConversation(const svc::ImConversation& conversation);
    // The unread scan once the loop turns: the IM events of one turn (a batch of messages, the read marks
    // that follow) share one.
    void recountSoon();
    void markHomeworkRead();
    void push(std::shared_ptr<ui::ViewController> screen);

    std::array<std::string, kRowCount> introducesArray_;
    std::array<std::string, kRowCount> headerImageArray_;
    std::int64_t unreadMessageCout_ = 0, unreadPKCount_ = 0, unreadHomeworkCount_ = 0, unreadSystemCount_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    // Signed in elsewhere or removed from the server: log off, alert, back to a new login screen.
    std::shared_ptr<ForcedLogoutHandler> forcedLogout_;
    std::shared_ptr<SideProfileCard> profileCard_;
    NewMessageAnnouncer announcer_;
    // Shown; and the friend lists asked for and not yet answered (the menu hears them out after it has gone).
    bool onDisplay_ = false;
    int friendListsAsked_ = 0;
    bool recountPosted_ = false;
    fnd::ObserverToken recountObserver_, openMenuObserver_, homeworkObserver_, applyObserver_;
};
