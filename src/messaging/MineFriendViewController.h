#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "messaging/BFBaseViewController.h"
#include "messaging/MineFriendsTableViewCellDelegate.h"
#include "messaging/NetworkConnectedDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class NullDataView;
namespace ui {
class ProgressHUD;
class TableView;
} // namespace ui

// The pupil's friends as the school knows them (request 64 at every appearance and on "setUpBuddyList"),
// each reply rewriting the IM user's friends cache. A row opens the chat, its picture and name the friend's
// page; a left swipe shows its delete button (one row at a time). Deleting asks first, then removes the IM
// buddy (behind the HUD), the friend's request entry, sends request 66 and drops the conversation; a
// deletion the school did not confirm stays pending for this IM user, is sent again at the next appearance,
// and keeps the friend out of the list meanwhile.
class MineFriendViewController : public BFBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::GestureRecognizerDelegate,
                                 public MineFriendsTableViewCellDelegate,
                                 public RequestManagerDelegate,
                                 public NetworkConnectedDelegate {
public:
    explicit MineFriendViewController(std::string layoutName = "MineFriendViewController");
    ~MineFriendViewController() override;

    const nlohmann::json& friendsArray() const { return friendsArray_; }
    // The row whose buttons a swipe switched last; the row past the end when none.
    int selectedRow() const { return selectedRow_; }
    ui::TableView& tableView() { return view(), *tableView_; }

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
    void didConnectionStateChanged() override;
    void reloadButtonClicked() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<MineFriendViewController> self();
    const nlohmann::json* record(int row) const;
    void showHud();
    void hideHud();
    void showFriends(const nlohmann::json& reply);
    void afterReply();
    void switchRow(int row, bool showDelete);
    void deleteFriend(const std::string& userId);
    void sendPendingDeletions();

    nlohmann::json friendsArray_ = nlohmann::json::array();
    int selectedRow_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<NullDataView> nullDataView_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    fnd::ObserverToken buddyObserver_;
};
