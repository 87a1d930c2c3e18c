#pragma once

#include "messaging/MessagingListViewController.h"
#include "messaging/MineFriendsTableViewCellDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/GestureRecognizer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// The pupil's friends as the school knows them (request 64 at every appearance and on "setUpBuddyList"),
// each reply rewriting the IM user's friends cache. A row opens the chat, its picture and name the friend's
// page; a left swipe shows its delete button (one row at a time). Deleting asks first, then removes the IM
// buddy (behind the HUD), the friend's request entry, sends request 66 and drops the conversation; a
// deletion the school did not confirm stays pending for this IM user, is sent again at the next appearance,
// and keeps the friend out of the list meanwhile.
class MineFriendViewController : public MessagingListViewController,
                                 public ui::GestureRecognizerDelegate,
                                 public MineFriendsTableViewCellDelegate {
public:
    explicit MineFriendViewController(std::string layoutName = "MineFriendViewController");
    ~MineFriendViewController() override;

    const nlohmann::json& friendsArray() const { return friendsArray_; }
    // The row whose buttons a swipe switched last; the row past the end when none.
    int selectedRow() const { return selectedRow_; }

    void setUpBuddyList();
    void removeObjectFromSendDictionaryWithSic(const nlohmann::json& record);
    void addAction();
    void hideDeleteButton();

    void deleteCellAtIndexPath(ui::IndexPath path) override;
    void goToFriendHomePageAtIndexPath(ui::IndexPath path) override;
    void handleSwipeAtIndexPath(ui::IndexPath path, bool isLeft) override;

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(friendsArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void reloadButtonClicked() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    // The friends asked for again, after the deletions the school has not confirmed.
    void refreshAtAppearance() override;
    void tidyUpAtDisappearance() override;

private:
    std::shared_ptr<MineFriendViewController> self();
    const nlohmann::json* record(int row) const;
    void showLoadingHud();
    void showFriends(const nlohmann::json& reply);
    void afterReply();
    void switchRow(int row, bool showDelete);
    void deleteFriend(const std::string& userId);
    void sendPendingDeletions();

    nlohmann::json friendsArray_ = nlohmann::json::array();
    int selectedRow_ = 0;
    fnd::ObserverToken buddyObserver_;
};
