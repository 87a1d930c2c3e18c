#pragma once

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

// The messaging hub, the menu of the main container: six rows (friends, messages, challenges, homework,
// system messages, settings) with unread badges. It recounts the unread messages of every IM conversation
// when it loads, on "setupUnreadMessageCount" and on the IM client's message events, imports the notices it
// finds into the notice lists, and tells the home screen its red dots ("mainViewShowRedIcom",
// "mainHonmworkShowRed"). A swipe to the left closes the menu.
class QMSideViewController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public svc::ImClientListener {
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
    void selectRow(int row);
    void swipeGesture();

    // Table
    int numberOfRows(ui::TableView&, int) override { return kRowCount; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    // IM events
    void didReceiveMessage(const svc::ImConversation&, const svc::ImMessage&) override { setupUnreadMessageCount(); }
    void didUnreadMessagesCountChanged() override { setupUnreadMessageCount(); }
    void didFinishedReceiveOfflineMessages() override { setupUnreadMessageCount(); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<QMSideViewController> self();
    // Counts one conversation's newest unread messages; false when a challenge notice did not parse.
    bool scanConversation(const svc::ImConversation& conversation);
    void markHomeworkRead();
    void refreshHeader();
    void push(std::shared_ptr<ui::ViewController> screen);

    std::array<std::string, kRowCount> introducesArray_;
    std::array<std::string, kRowCount> headerImageArray_;
    std::int64_t unreadMessageCout_ = 0, unreadPKCount_ = 0, unreadHomeworkCount_ = 0, unreadSystemCount_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    // Signed in elsewhere or removed from the server: log off, alert, back to a new login screen.
    std::shared_ptr<ForcedLogoutHandler> forcedLogout_;
    std::shared_ptr<ui::Label> nameLabel_;
    fnd::ObserverToken recountObserver_, openMenuObserver_, homeworkObserver_;
};
