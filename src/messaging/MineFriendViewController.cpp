/*
 * Shows the pupil's friends from the latest reply, less those whose deletion is still pending.
 * Each appearance empties the list, sends the pending deletions again and asks for the friends;
 * showFriends then fills friendsArray_, from which the table reads. Swipes and taps in the cells
 * come back through the delegate methods, with selectedRow_ marking the row whose buttons were
 * switched last. A deletion passes through the alert, the IM client and the school's request in
 * that order, and its pending entry goes only when the school answers with result 1.
 */
#include "messaging/MineFriendViewController.h"

#include "core/BackButton.h"
#include "core/ReplyValue.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/AccountDefaults.h"
#include "messaging/AddNewFriendViewController.h"
#include "messaging/ApplyFriendViewController.h"
#include "messaging/ChatViewController.h"
#include "messaging/FriendsCache.h"
#include "messaging/MessagingNotifications.h"
#include "messaging/MineFriendsTableViewCell.h"
#include "messaging/NullDataView.h"
#include "messaging/PersonalViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <algorithm>

namespace {

using nlohmann::json;

// Indexes the delete alert hands to its completion, in the order its titles are given: the
// confirming one first, then the cancelling one.
constexpr int kConfirm = 0, kCancel = 1;

// Compares whole ids without plainUserId, because deleteFriend stores a pending id just as the
// friend's record spells it.
bool isPending(const std::vector<std::string>& pending, const json& record)
{
    return std::find(pending.begin(), pending.end(), ReplyValue::text(record, "userId")) != pending.end();
}

} // namespace

MineFriendViewController::MineFriendViewController(std::string layoutName)
    : MessagingListViewController(std::move(layoutName), "还没有好友，点右上角添加吧")
{
}

// Removes the observer here too, for a screen that is destroyed without having disappeared first.
MineFriendViewController::~MineFriendViewController()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(buddyObserver_);
}

std::shared_ptr<MineFriendViewController> MineFriendViewController::self()
{
    return std::static_pointer_cast<MineFriendViewController>(shared_from_this());
}

void MineFriendViewController::loadView()
{
    MessagingListViewController::loadView();
    addConnectionStateBar(0, [this] {
        placeBelowConnectionStateBar(tableView());
        placeBelowConnectionStateBar(nullDataView());
    });
}

void MineFriendViewController::viewDidLoad()
{
    MessagingListViewController::viewDidLoad();
    setTitle("我的好友");
    // The handlers below are held by objects this screen holds. A strong pointer in them would
    // close a circle and keep the screen alive for good.
    std::weak_ptr<MineFriendViewController> weak = self();
    BackButton::install(*this);
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("添加好友", [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock()) screen->addAction();
    }));
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideDeleteButton();
    });
    // The tap must not swallow the touch, or buttons and rows beneath it would stop answering.
    // Which touches it gets at all is decided by gestureShouldReceiveTouch.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(self());
    tableView().addGestureRecognizer(tap);
}

void MineFriendViewController::refreshAtAppearance()
{
    // Emptied first, so that friends from an earlier appearance cannot be tapped while the new
    // list is on its way.
    friendsArray_ = json::array();
    tableView().reloadData();
    showLoadingHud();
    std::weak_ptr<MineFriendViewController> weak = self();
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The former observer goes before a new one is added; two appearances in a row would otherwise
    // leave two, and each notification would send two requests.
    center.removeObserver(buddyObserver_);
    buddyObserver_ = center.addObserver(
        MessagingNotifications::kSetUpBuddyList, nullptr, [weak](const fnd::Notification&) {
        if (auto screen = weak.lock(); screen && screen->isVisible()) screen->setUpBuddyList();
    });
    // The replies may come in either order. Should the friend list arrive first, showFriends still
    // hides the friends whose deletion is pending.
    sendPendingDeletions();
    RequestManager::sharedRequestManager()->showMyFriends();
}

void MineFriendViewController::tidyUpAtDisappearance()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(buddyObserver_);
    buddyObserver_ = {};
}

void MineFriendViewController::setUpBuddyList() { RequestManager::sharedRequestManager()->showMyFriends(); }

void MineFriendViewController::addAction()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<AddNewFriendViewController>(), true);
}

void MineFriendViewController::showLoadingHud() { showHud("加载中...", &tableView()); }

// ---- replies

void MineFriendViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    const json* reply = result.json();
    if (type == kRequestTypeShowMyFriends) {
        // A reply that is not an array leaves the list and the cache as they were, but the HUD is
        // taken down either way.
        if (reply && reply->is_array()) showFriends(*reply);
        hideHud();
    } else if (type == kRequestTypeDelFriend) {
        // The user data is the full id attached when the request was sent. It names the pending
        // entry to remove, which the reply itself is not asked for.
        const std::string* userId = userData.text();
        // Any answer but result 1 keeps the entry pending, so the deletion is sent again at the
        // next appearance.
        if (reply && reply->is_object() && ReplyValue::integer(*reply, "result") == 1) {
            AccountDefaults defaults = AccountDefaults::current();
            if (userId) FriendsCache(defaults).removePendingDeletion(*userId);
            ui::Hint::show("删除好友成功");
        } else {
            ui::Hint::show("删除好友失败");
        }
    } else {
        // Replies to other requests must not reach afterReply, which would forget the row that
        // shows its delete button.
        return;
    }
    afterReply();
}

void MineFriendViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeShowMyFriends) {
        hideHud();
        // A failed request does not prove the connection is gone, so the offline state is entered
        // only after the probe says so.
        probe([this](bool reachable) {
            if (!reachable) didConnectionStateChanged();
        });
    } else if (type == kRequestTypeDelFriend) {
        ui::Hint::show("删除好友失败");
    } else {
        return;
    }
    afterReply();
}

void MineFriendViewController::showFriends(const json& reply)
{
    removeNetworkConnectedView();
    AccountDefaults defaults = AccountDefaults::current();
    FriendsCache cache(defaults);
    // The cache is handed the whole reply, while the loop below filters only what is shown. With
    // three friends of whom one is pending, the cache gets three records and friendsArray_ two.
    cache.rewrite(reply);
    const auto pending = cache.pendingDeletions();
    friendsArray_ = json::array();
    for (const json& record : reply)
        if (record.is_object() && !isPending(pending, record)) friendsArray_.push_back(record);
    tableView().reloadData();
}

void MineFriendViewController::afterReply()
{
    nullDataView().show(friendsArray_.empty() && !networkConnectedView());
    // One past the last row stands for no row: with five friends this is 5, for which record gives
    // null, so switchRow does nothing.
    selectedRow_ = static_cast<int>(friendsArray_.size());
}

// ---- table

const json* MineFriendViewController::record(int row) const
{
    // Null for a negative row and for one past the end, which the callers use as their range
    // check. The pointer holds until friendsArray_ next changes.
    return row >= 0 && static_cast<std::size_t>(row) < friendsArray_.size() ? &friendsArray_[static_cast<std::size_t>(row)]
                                                                             : nullptr;
}

std::shared_ptr<ui::TableViewCell> MineFriendViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<MineFriendsTableViewCell>(table.dequeueReusableCell(MineFriendsTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<MineFriendsTableViewCell>();
    cell->setDelegate(self());
    cell->indexPath = path;
    // A recycled cell may still show the delete button of the row it served before.
    cell->showDeleteButton(false);
    if (const json* friendRecord = record(path.row)) {
        // Drawing a row also writes to the account's defaults: a friend who is listed no longer
        // needs the request once sent to them.
        removeObjectFromSendDictionaryWithSic(*friendRecord);
        cell->setContent(*friendRecord);
    }
    return cell;
}

std::optional<double> MineFriendViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return MineFriendsTableViewCell::heightOnDevice();
}

void MineFriendViewController::removeObjectFromSendDictionaryWithSic(const json& friendRecord)
{
    if (!friendRecord.is_object()) return;
    AccountDefaults::current().removeSentRequest(ReplyValue::text(friendRecord, "userId"));
}

void MineFriendViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    const json* friendRecord = record(path.row);
    auto* navigation = navigationController();
    if (!friendRecord || !navigation) return;
    // The second argument tells a group from a single partner; a friend is a single one.
    auto chat = std::make_shared<ChatViewController>(ReplyValue::text(*friendRecord, "userId"), false);
    chat->setTitle(ReplyValue::text(*friendRecord, "realname"));
    chat->setHeaderImageUrl(ReplyValue::text(*friendRecord, "headUrl"));
    navigation->pushViewController(chat, true);
}

void MineFriendViewController::goToFriendHomePageAtIndexPath(ui::IndexPath path)
{
    const json* friendRecord = record(path.row);
    auto* navigation = navigationController();
    if (!friendRecord || !navigation) return;
    auto page = std::make_shared<PersonalViewController>();
    page->setUserId(ReplyValue::text(*friendRecord, "userId"));
    page->setUserName(ReplyValue::text(*friendRecord, "realname"));
    navigation->pushViewController(page, true);
}

// ---- swipes

void MineFriendViewController::switchRow(int row, bool showDelete)
{
    if (!record(row)) return;
    // Only cells on screen are switched. A row scrolled out of view gets its chat button back in
    // cellForRow when it is next drawn.
    for (ui::TableViewCell* cell : tableView().visibleCells())
        if (auto* friendCell = dynamic_cast<MineFriendsTableViewCell*>(cell); friendCell && friendCell->indexPath.row == row)
            friendCell->showDeleteButton(showDelete);
}

void MineFriendViewController::handleSwipeAtIndexPath(ui::IndexPath path, bool isLeft)
{
    // Closes the row opened before, so one delete button shows at a time. With row 2 open, a left
    // swipe on row 4 restores row 2 and opens row 4; a right swipe on row 2 itself skips this and
    // just closes it.
    if (selectedRow_ != path.row) switchRow(selectedRow_, false);
    selectedRow_ = path.row;
    switchRow(path.row, isLeft);
}

void MineFriendViewController::hideDeleteButton() { switchRow(selectedRow_, false); }

// Climbs from the touched view towards the root. For a label in a row, the label's parent is the
// content view and not a cell, so the climb goes on; the content view's parent is the cell, and
// the touch is left to the row.
bool MineFriendViewController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // Touches inside a row's content reach the row.
    for (ui::View* view = touch.view; view; view = view->superview())
        if (auto* cell = dynamic_cast<ui::TableViewCell*>(view->superview()); cell && &cell->contentView() == view)
            return false;
    return true;
}

// ---- deleting

void MineFriendViewController::deleteCellAtIndexPath(ui::IndexPath path)
{
    auto alert = ui::AlertView::make("", "即将删除好友，是否确认？", "确认", {"取消"});
    std::weak_ptr<MineFriendViewController> weak = self();
    // A copy of the list as it stood when the question was asked. A reply may replace
    // friendsArray_ while the alert is open, and the same row may then hold another friend.
    const json heldList = friendsArray_;
    alert->showWithCompletion([weak, heldList, path](int index) {
        auto screen = weak.lock();
        if (!screen) return;
        if (index == kCancel) {
            screen->hideDeleteButton();
            return;
        }
        if (index != kConfirm) return;
        const json* now = screen->record(path.row);
        const auto row = static_cast<std::size_t>(path.row);
        // The null test comes first and also rules out a negative row, so heldList is read within
        // its range. If row 1 held user 7 at the question and holds user 9 now, the ids differ and
        // nobody is deleted.
        if (!now || row >= heldList.size() ||
            plainUserId(ReplyValue::text(*now, "userId")) != plainUserId(ReplyValue::text(heldList[row], "userId"))) {
            ui::Hint::show("删除好友失败");
            return;
        }
        screen->deleteFriend(ReplyValue::text(*now, "userId"));
    });
}

void MineFriendViewController::deleteFriend(const std::string& userId)
{
    auto hud = ui::ProgressHUD::show(&view());
    std::weak_ptr<MineFriendViewController> weak = self();
    // Taken before the call, so that the pending entry goes to the account that began the deletion
    // even if another has signed in when the answer comes.
    const std::string imUser = svc::ImClient::shared().loginUserName();
    svc::ImClient::shared().removeBuddy(userId, true, [weak, hud, userId, imUser](std::optional<svc::ImError> error) {
        hud->hide(true);
        // When the IM client fails, nothing else has been changed yet, and the friend stays in the
        // list.
        if (error) {
            ui::Hint::show("删除好友失败");
            return;
        }
        // From here to the conversation's removal nothing needs the screen, so the deletion is
        // carried through even if the pupil has left it.
        ApplyFriendViewController::shareController()->deleteEntityWithUserName(userId);
        AccountDefaults defaults(imUser);
        // Noted before the request goes out, so a request that fails or is never answered leaves
        // an entry to send again.
        FriendsCache(defaults).addPendingDeletion(userId);
        // The school gets the plain id; the full id travels as user data, because the pending
        // entry is filed under it.
        RequestManager::sharedRequestManager()->delFriend(plainUserId(userId), RequestObject(userId));
        svc::ImClient::shared().removeConversation(userId, true);
        auto screen = weak.lock();
        if (!screen) return;
        auto& list = screen->friendsArray_;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const json& one) { return ReplyValue::text(one, "userId") == userId; }),
                   list.end());
        screen->tableView().reloadData();
        // The rows have moved up, so the remembered row is reset and the empty-list notice is
        // judged again.
        screen->afterReply();
    });
}

// Sends the same pair of plain and full id as deleteFriend. Entries are not removed here but when
// a reply confirms them.
void MineFriendViewController::sendPendingDeletions()
{
    AccountDefaults defaults = AccountDefaults::current();
    for (const std::string& userId : FriendsCache(defaults).pendingDeletions())
        RequestManager::sharedRequestManager()->delFriend(plainUserId(userId), RequestObject(userId));
}

// ---- offline

void MineFriendViewController::reloadButtonClicked()
{
    // The offline view is not taken down here; showFriends does that once a list has arrived.
    showLoadingHud();
    RequestManager::sharedRequestManager()->showMyFriends();
}
