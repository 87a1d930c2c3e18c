/*
 * Keeps the received friend requests and carries out the pupil's answer to them. Accepting takes
 * two steps: the IM service accepts first and the entry is stored as unconfirmed, then
 * RequestManager is asked to add the friend, and its good reply marks the entry confirmed.
 * Refusing needs the IM step alone. Changes are written to dataSource_ first and then shown by
 * reloadTable(). Other screens use the shared instance too, so its methods may run before its view
 * is loaded.
 */
#include "messaging/ApplyFriendViewController.h"

#include "core/AppClock.h"
#include "core/BackButton.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/ApplyFriendTableViewCell.h"
#include "messaging/FriendRequestState.h"
#include "messaging/ImStrings.h"
#include "messaging/KeptScreen.h"
#include "messaging/MessagingNotifications.h"
#include "messaging/NullDataView.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ImClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"

namespace {

// The clock gives seconds with a fraction: 1.5 becomes 1500, and anything below a millisecond is
// cut off.
std::int64_t nowMilliseconds() { return static_cast<std::int64_t>(AppClock::now().secondsSince1970 * 1000); }

} // namespace

std::shared_ptr<ApplyFriendViewController> ApplyFriendViewController::shareController()
{
    return KeptScreen<ApplyFriendViewController>::get();
}

ApplyFriendViewController::ApplyFriendViewController() : MessagingListViewController("ApplyFriendViewController", "暂无好友申请") {}

ApplyFriendViewController::~ApplyFriendViewController() = default;

std::shared_ptr<ApplyFriendViewController> ApplyFriendViewController::self()
{
    return std::static_pointer_cast<ApplyFriendViewController>(shared_from_this());
}

// ---- the list

void ApplyFriendViewController::loadDataSourceFromLocalDB()
{
    dataSource_.load();
    reloadTable();
}

const NoticeRecord* ApplyFriendViewController::loadDataSourceFromLocalDB(const std::string& applicant) const
{
    // With nobody signed in, rows still held in dataSource_ are not given out.
    if (svc::ImClient::shared().loginUserName().empty()) return nullptr;
    return dataSource_.find(applicant);
}

void ApplyFriendViewController::addNewApply(const nlohmann::json& record)
{
    if (!record.is_object()) return;
    const std::string applicant = fnd::JsonInput::text(record, "username");
    if (applicant.empty()) return;
    nlohmann::json content = record;
    // An applicant already in the list keeps the stored message, which replaces any in the new
    // record; a stored entry without one gives an empty text.
    if (const NoticeRecord* known = loadDataSourceFromLocalDB(applicant); known && known->content.is_object())
        content["applyMessage"] = known->content.value("applyMessage", nlohmann::json(""));
    // An "isread" of 0 means the request still waits for an answer; any other number counts as
    // treated.
    const bool treated = fnd::JsonInput::integer(record, "isread") != 0;
    dataSource_.put(NoticeRecord{applicant, applicant, std::move(content), treated, nowMilliseconds()});
    reloadTable();
}

void ApplyFriendViewController::deleteEntityWithUserName(const std::string& applicant)
{
    if (applicant.empty()) return;
    dataSource_.remove(applicant);
    reloadTable();
}

void ApplyFriendViewController::clear()
{
    dataSource_.clear();
    reloadTable();
}

// ---- the screen

void ApplyFriendViewController::viewDidLoad()
{
    MessagingListViewController::viewDidLoad();
    setTitle("好友申请");
    BackButton::install(*this, ui::weakAction(self(), &ApplyFriendViewController::backAction));
}

void ApplyFriendViewController::backAction()
{
    fnd::NotificationCenter::defaultCenter().post(MessagingNotifications::kSetupUntreatedApplyCount);
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void ApplyFriendViewController::reloadTable()
{
    // Requests may be added while the view does not exist yet. Nothing is lost by returning, as
    // the table reads its rows from dataSource_ once it is there.
    if (!isViewLoaded()) return;
    tableView().reloadData();
    nullDataView().show(!networkConnectedView() && dataSource_.rows().empty());
}

// ---- table

int ApplyFriendViewController::numberOfRows(ui::TableView&, int)
{
    return networkConnectedView() ? 0 : static_cast<int>(dataSource_.rows().size());
}

// The pointer leads into the rows of dataSource_, so it must not be kept across a change to the
// list. A path outside the rows gives null.
const NoticeRecord* ApplyFriendViewController::row(ui::IndexPath path) const
{
    const auto& rows = dataSource_.rows();
    return path.row >= 0 && static_cast<std::size_t>(path.row) < rows.size() ? &rows[static_cast<std::size_t>(path.row)]
                                                                               : nullptr;
}

std::shared_ptr<ui::TableViewCell> ApplyFriendViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<ApplyFriendTableViewCell>(
        table.dequeueReusableCell(ApplyFriendTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<ApplyFriendTableViewCell>();
    cell->setDelegate(self());
    cell->indexPath = path;
    if (const NoticeRecord* entry = row(path)) cell->setContent(*entry);
    return cell;
}

std::optional<double> ApplyFriendViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return ApplyFriendTableViewCell::heightOnDevice();
}

void ApplyFriendViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) { table.deselectRow(path, true); }

// ---- accepting and refusing

void ApplyFriendViewController::applyCellAddFriendAtIndexPath(ui::IndexPath path)
{
    const NoticeRecord* entry = row(path);
    if (!entry) return;
    switch (FriendRequestState::of(*entry)) {
    case FriendRequestState::Untreated: treat(*entry, true); break;
    // The IM service has accepted this one already, so only the second step is repeated.
    case FriendRequestState::AcceptedUnconfirmed: confirmAcceptance(entry->id); break;
    default: break;
    }
}

void ApplyFriendViewController::applyCellRefuseFriendAtIndexPath(ui::IndexPath path)
{
    const NoticeRecord* entry = row(path);
    // The state is checked again here, so a late tap on a request that was answered meanwhile does
    // nothing.
    if (entry && FriendRequestState::of(*entry) == FriendRequestState::Untreated) treat(*entry, false);
}

void ApplyFriendViewController::treat(const NoticeRecord& entry, bool accept)
{
    auto hud = ui::ProgressHUD::show(&view());
    hud->setLabelText(ImStrings::text("sendingApply"));
    std::weak_ptr<ApplyFriendViewController> weak = self();
    // A copy of the id, because the entry belongs to the list and may be gone when the answer
    // arrives.
    const std::string applicant = entry.id;
    auto done = [weak, hud, applicant, accept](std::optional<svc::ImError> error) {
        // The callback holds the progress view itself, so it is hidden even if the screen no
        // longer exists.
        hud->hide(true);
        auto list = weak.lock();
        if (!list) return;
        // On failure the entry is left untouched, stays untreated and can be answered again.
        if (error) {
            ui::Hint::show(accept ? "添加失败,请检查网络" : "拒绝好友失败，请检查网络");
            return;
        }
        // Looked up afresh, since the request may have been deleted or replaced while the call was
        // running.
        const NoticeRecord* current = list->dataSource_.find(applicant);
        if (!current) return;
        list->dataSource_.put(accept ? FriendRequestState::accepted(*current, false, nowMilliseconds())
                                     : FriendRequestState::refused(*current, nowMilliseconds()));
        list->reloadTable();
        // Asked only after the unconfirmed state is stored. If this step fails, the row still
        // offers "接受", and a tap goes straight to the confirmation.
        if (accept) list->confirmAcceptance(applicant);
    };
    auto& im = svc::ImClient::shared();
    if (accept)
        im.acceptBuddyRequest(applicant, done);
    else
        im.rejectBuddyRequest(applicant, "", done);
}

void ApplyFriendViewController::confirmAcceptance(const std::string& applicant)
{
    // The request carries the plain user id, while the applicant's full name travels along as user
    // data, by which requestTypeDidFinish() finds the entry again.
    RequestManager::sharedRequestManager()->addFriendWhitUserId(plainUserId(applicant), RequestObject(applicant));
}

void ApplyFriendViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    if (type != kRequestTypeAddFriend) return;
    const nlohmann::json* reply = result.json();
    const std::string* applicant = userData.text();
    // Only a "result" of 1 confirms. With any other reply the entry stays unconfirmed and no hint
    // is shown.
    if (!reply || !reply->is_object() || fnd::JsonInput::integer(*reply, "result") != 1 || !applicant) return;
    // The entry keeps the time it was accepted at; confirming does not give it a new one.
    if (const NoticeRecord* entry = dataSource_.find(*applicant))
        dataSource_.put(FriendRequestState::accepted(*entry, true, entry->time));
    reloadTable();
    ui::Hint::show("添加好友成功");
}

void ApplyFriendViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeAddFriend) ui::Hint::show("添加失败,请检查网络");
}
