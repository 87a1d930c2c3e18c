/*
 * Lists the IM client's conversations, named and pictured with the help of the friends cache.
 * refreshDataSource is the common path: it reads the conversations into dataSource_, redraws the
 * table and decides on the empty-list notice. It runs at each appearance, on a pull, after offline
 * messages have come in and on a reload. The screen listens to the IM client only between
 * appearing and disappearing, while changes of the friends cache redraw the rows from viewDidLoad
 * on.
 */
#include "messaging/MineMessageViewController.h"

#include "core/AppInfo.h"
#include "core/BackButton.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "messaging/AccountDefaults.h"
#include "messaging/ChatListTableViewCell.h"
#include "messaging/ChatViewController.h"
#include "messaging/ConversationRows.h"
#include "messaging/FriendsCache.h"
#include "messaging/ImStrings.h"
#include "messaging/MessagingNotifications.h"
#include "messaging/NullDataView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"

namespace {

constexpr const char* kPage = "MineMessageViewController";

// Read afresh at each call, so a redraw after the cache has changed picks up the new names and
// pictures.
nlohmann::json friendsCache()
{
    AccountDefaults defaults = AccountDefaults::current();
    return FriendsCache(defaults).all();
}

} // namespace

MineMessageViewController::MineMessageViewController(std::string layoutName) : BFBaseViewController(std::move(layoutName)) {}

// Both removals cover a screen that goes away without viewWillDisappear having run.
MineMessageViewController::~MineMessageViewController()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(friendsChanged_);
    svc::ImClient::shared().removeListener(this);
}

std::shared_ptr<MineMessageViewController> MineMessageViewController::self()
{
    return std::static_pointer_cast<MineMessageViewController>(shared_from_this());
}

// Without app info the name is empty, so callers need no null check.
std::string MineMessageViewController::pupilUserName() const
{
    const auto info = DataSource::sharedDataSource()->appInfo();
    return info ? info->userName : std::string();
}

void MineMessageViewController::loadView()
{
    BFBaseViewController::loadView();
    tableView_ = addTableView();
    nullDataView_ = addNullDataView("暂无消息");
    addConnectionStateBar(0, [this] {
        placeBelowConnectionStateBar(*tableView_);
        placeBelowConnectionStateBar(*nullDataView_);
    });
}

void MineMessageViewController::viewDidLoad()
{
    BFBaseViewController::viewDidLoad();
    setTitle("我的消息");
    BackButton::install(*this, ui::weakAction(self(), &MineMessageViewController::backAction));
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    // Rows take names from the friends cache when they are drawn, so a change there needs a redraw
    // but no new reading of the conversations.
    friendsChanged_ = fnd::NotificationCenter::defaultCenter().addObserver(
        MessagingNotifications::kFriendsCacheChanged, nullptr,
        [weak = std::weak_ptr<MineMessageViewController>(self())](const fnd::Notification&) {
            if (auto list = weak.lock()) list->tableView_->reloadData();
        });
}

void MineMessageViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    auto& im = svc::ImClient::shared();
    // Removed before it is added, so that the screen is registered once even if it appears twice
    // without disappearing in between.
    im.removeListener(this);
    im.addListener(self());
    refreshDataSource();
    services::Analytics::current().beginLogPage(kPage);
}

void MineMessageViewController::viewDidAppear(bool)
{
    // Built once, at the first appearance, because it takes its size from the table's bounds,
    // which are settled by the layout before then.
    if (refreshHeader_) return;
    const ui::Size size = tableView_->bounds().size;
    // Placed just above the content: for a table of 320 by 480 it starts at -480 and ends at 0,
    // out of sight until the list is pulled down.
    refreshHeader_ = std::make_shared<EVTableExtendLoadView>(ui::Rect{0, -size.height, size.width, size.height},
                                                             EVTableExtendLoadView::kStyleHeader);
    refreshHeader_->setBackgroundColor(ui::Color::clear());
    refreshHeader_->setTitle("下拉可以刷新了", EVTableExtendLoadView::kStateNormal);
    refreshHeader_->setTitle("松开马上刷新了", EVTableExtendLoadView::kStatePulling);
    refreshHeader_->setTitle("正在帮你刷新中...", EVTableExtendLoadView::kStateLoading);
    refreshHeader_->setDelegate(self());
    tableView_->addSubview(refreshHeader_);
}

void MineMessageViewController::viewWillDisappear(bool animated)
{
    BFBaseViewController::viewWillDisappear(animated);
    // Taken away on leaving, since numberOfRows answers 0 as long as it is there and the refresh
    // at the next appearance would show nothing.
    removeNetworkConnectedView();
    svc::ImClient::shared().removeListener(this);
    services::Analytics::current().endLogPage(kPage);
}

void MineMessageViewController::backAction()
{
    // Closes any open row actions before the screen is popped.
    tableView_->hideActions();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void MineMessageViewController::refreshDataSource()
{
    // The table and the notice are made in loadView; a refresh before that would reach through
    // null pointers.
    if (!isViewLoaded()) return;
    auto& im = svc::ImClient::shared();
    // Must be replaced before the reload, because the table methods read their rows from
    // dataSource_.
    dataSource_ = ConversationRows::listed(im, ConversationRows::loadDataSource(im));
    tableView_->reloadData();
    showNullView();
}

void MineMessageViewController::showNullView()
{
    // With the offline view up an empty table says nothing about the conversations, so the notice
    // stays hidden.
    nullDataView_->show(dataSource_.empty() && !networkConnectedView());
}

void MineMessageViewController::headerRereshing()
{
    // The flag is up just for the refresh, which finishes within the call. The header is told
    // afterwards, so that it closes over the new rows.
    refreshing_ = true;
    refreshDataSource();
    refreshing_ = false;
    refreshHeader_->tableExtendLoadViewDidFinishedLoading(*tableView_);
}

void MineMessageViewController::scrollViewDidScroll(ui::ScrollView& view)
{
    // The header does not exist before the first viewDidAppear, though the table may scroll
    // earlier.
    if (refreshHeader_ && &view == tableView_.get()) refreshHeader_->tableExtendLoadViewDidScroll(view);
}

void MineMessageViewController::scrollViewDidEndDragging(ui::ScrollView& view, bool)
{
    if (refreshHeader_ && &view == tableView_.get()) refreshHeader_->tableExtendLoadViewDidEndDragging(view);
}

void MineMessageViewController::willReceiveOfflineMessages()
{
    // Nothing is redrawn yet; one refresh follows when the whole batch has been received.
    fnd::Log::info("messaging", ImStrings::text("message.beginReceiveOffine"));
}

void MineMessageViewController::didFinishedReceiveOfflineMessages()
{
    fnd::Log::info("messaging", ImStrings::text("message.endReceiveOffine"));
    refreshDataSource();
}

// ---- table

int MineMessageViewController::numberOfRows(ui::TableView&, int)
{
    // dataSource_ keeps its conversations while offline; they are merely not shown.
    return networkConnectedView() ? 0 : static_cast<int>(dataSource_.size());
}

std::shared_ptr<ui::TableViewCell> MineMessageViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<ChatListTableViewCell>(table.dequeueReusableCell(ChatListTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<ChatListTableViewCell>();
    // Set again on each use, since a recycled cell holds the path of its former row.
    cell->indexPath = path;
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < dataSource_.size())
        cell->setContentWithDictionary(ConversationRows::row(svc::ImClient::shared(),
                                                             dataSource_[static_cast<std::size_t>(path.row)],
                                                             friendsCache(), pupilUserName()));
    return cell;
}

std::optional<double> MineMessageViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return ChatListTableViewCell::heightOnDevice();
}

void MineMessageViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    auto* navigation = navigationController();
    if (!navigation || path.row < 0 || static_cast<std::size_t>(path.row) >= dataSource_.size()) return;
    const svc::ImConversation& conversation = dataSource_[static_cast<std::size_t>(path.row)];
    // Looked up from the same cache and user name as the row, so the chat's title and picture come
    // from the same data as the list.
    const nlohmann::json partner =
        ConversationRows::partner(svc::ImClient::shared(), conversation, friendsCache(), pupilUserName(), false);
    auto chat = std::make_shared<ChatViewController>(conversation.chatter, conversation.isGroup);
    chat->setTitle(ReplyValue::text(partner, "realname"));
    chat->setHeaderImageUrl(ReplyValue::text(partner, "headUrl"));
    navigation->pushViewController(chat, true);
}

void MineMessageViewController::commitEditing(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path)
{
    if (style != ui::TableViewCellEditingStyle::Delete || path.row < 0 ||
        static_cast<std::size_t>(path.row) >= dataSource_.size())
        return;
    // The chatter has to be read before the erase below removes its conversation from dataSource_.
    svc::ImClient::shared().removeConversation(dataSource_[static_cast<std::size_t>(path.row)].chatter, true);
    // The data goes before the row: of five conversations, numberOfRows must already answer four
    // when the table deletes one.
    dataSource_.erase(dataSource_.begin() + path.row);
    table.deleteRows({path}, ui::TableViewRowAnimation::Fade);
    showNullView();
}

// ---- offline

void MineMessageViewController::didConnectionStateChanged()
{
    // The cover comes before the reload, so that numberOfRows finds it and empties the table. The
    // notice is hidden last, as it may have been showing for an empty list.
    coverWithNetworkConnectedView(tableView_->frame());
    tableView_->reloadData();
    nullDataView_->show(false);
}

void MineMessageViewController::reloadButtonClicked()
{
    // The conversations are read again instead of just redrawing the kept ones, which may be out
    // of date by now.
    reloadWhenReachable([this] { refreshDataSource(); });
}
