/*
 * Runs one open conversation, keeping the held messages, the rows made from them and the table in
 * step as history, new messages and state changes arrive. Rows are formatted on a serial queue and
 * each result is posted to the main loop, where the rows and the table change, so work shows in
 * the order it was asked. Sending goes to the composer; row events and request replies go to the
 * actions object. viewDidLoad makes the queue and the views before the first load, and the
 * destructor waits for the queue before the members go.
 */
#include "messaging/ChatViewController.h"

#include "core/HexColor.h"
#include "core/ReplyValue.h"
#include "core/request/RequestManager.h"
#include "messaging/AccountDefaults.h"
#include "messaging/FriendsCache.h"
#include "messaging/ImStrings.h"
#include "messaging/chat/ChatComposer.h"
#include "messaging/chat/ChatMessageActions.h"
#include "messaging/chat/ChatRowCell.h"
#include "messaging/chat/ChatTitleBar.h"
#include "messaging/chat/ChatToolBar.h"
#include "messaging/chat/MessageModelManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Device.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Hint.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"

#include <algorithm>

namespace {

const ui::Color kPage = HexColor::colorWithHexString("#e8e8e8");

svc::ImClient& im() { return svc::ImClient::shared(); }

} // namespace

ChatViewController::ChatViewController(std::string chatter, bool isGroup)
    : chatter_(std::move(chatter)), isChatGroup_(isGroup),
      actions_(std::make_unique<ChatMessageActions>(*this)), composer_(std::make_unique<ChatComposer>(*this))
{
    conversation_ = im().conversationForChatter(chatter_, isChatGroup_);
    // Done at construction, so the conversation counts as read even before the view loads.
    im().markAllMessagesRead(conversation_);
}

ChatViewController::~ChatViewController()
{
    // Lets running jobs end before the members are destroyed. Results they have posted find the
    // weak pointer expired and do nothing. The queue and the table are null when the view was
    // never loaded.
    if (queue_) queue_->waitUntilAllOperationsAreFinished();
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
    im().stopPlayingAudio();
    for (const auto& token : observers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
    im().removeListener(this);
}

std::weak_ptr<ChatViewController> ChatViewController::weakSelf() { return self<ChatViewController>(); }

void ChatViewController::loadView()
{
    setView(std::make_shared<ui::View>(ui::Rect{{}, ui::Device::current().screenSize()}));
}

void ChatViewController::viewDidLoad()
{
    BFBaseViewController::viewDidLoad();
    observeApplication();
    view().setBackgroundColor(kPage);
    // Taking the listener off first leaves one registration even if it was on already.
    im().removeListener(this);
    im().addListener(self<svc::ImClientListener>());
    // History windows, rebuilds and arrivals rely on being formatted one after another in the
    // order asked.
    queue_ = std::make_shared<fnd::OperationQueue>("chat.messages", 1);
    isScrollToBottom_ = true;
    buildViews();
    // The first window: no messages are held yet, so it asks for just kWindowGrowth of them.
    loadMoreMessages();
}

void ChatViewController::observeApplication()
{
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Weak, because the notification centre keeps these blocks until the destructor removes them;
    // a strong pointer in them would keep that destructor from running.
    const auto weak = weakSelf();
    observers_.push_back(center.addObserver(ui::notifications::kApplicationDidBecomeActive, nullptr, [weak](const fnd::Notification&) {
        if (auto chat = weak.lock()) chat->reloadData();
    }));
    observers_.push_back(center.addObserver("applicationDidEnterBackground", nullptr, [weak](const fnd::Notification&) {
        if (auto chat = weak.lock()) {
            // Used without a null check, as the observers are added in the same viewDidLoad that
            // builds the tool bar.
            chat->chatToolBar_->cancelTouchRecord();
            chat->markAllRead();
        }
    }));
}

void ChatViewController::buildViews()
{
    const ui::Size size = view().bounds().size;
    titleBar_ = std::make_shared<ChatTitleBar>(ui::Rect{0, 0, size.width, ChatTitleBar::height()}, [this] { backAction(); });
    titleBar_->setAutoresizingMask(ui::FlexibleWidth);
    view().addSubview(titleBar_);
    chatToolBar_ = std::make_shared<ChatToolBar>(ui::Rect{0, size.height - ChatToolBar::barHeight(), size.width, ChatToolBar::barHeight()});
    chatToolBar_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    chatToolBar_->setDelegate(self<ChatToolBarDelegate>());
    auto more = std::make_shared<ChatMorePanelView>(ui::Rect{0, 46, size.width, 80}, isChatGroup_);
    more->setDelegate(self<ChatMorePanelDelegate>());
    chatToolBar_->setMoreView(more);
    tableView_ = std::make_shared<ui::TableView>();
    tableView_->setName("chatTable");
    tableView_->setBackgroundColor(kPage);
    tableView_->separatorColor = ui::Color::clear();
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(self<ui::TableViewDataSource>());
    tableView_->setDelegate(self<ui::TableViewDelegate>());
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
        // One press reports several states; acting on Began opens the menu once.
        if (recognizer.state() == ui::GestureRecognizer::State::Began) longPressed(recognizer);
    });
    press->minimumPressDuration = 0.5;
    tableView_->addGestureRecognizer(press);
    view().addSubview(tableView_);
    // Calls layoutTable at once, so the table and the tool bar must both exist by now.
    addConnectionStateBar(ChatTitleBar::height(), [this] { layoutTable(); });
    // Sits just above the first row, on a page of 800 from -800 to 0, and so comes into view only
    // when the table is pulled down past its top.
    refresh_ = std::make_shared<EVTableExtendLoadView>(ui::Rect{0, -size.height, size.width, size.height});
    refresh_->setArrowColor(EVTableExtendLoadView::kArrowGray);
    refresh_->setDelegate(self<EVTableExtendLoadViewDelegate>());
    tableView_->addSubview(refresh_);
    // Added after the table, so that the bar and what it opens lie in front of the rows.
    view().addSubview(chatToolBar_);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { keyBoardHidden(); });
    // This tap only puts the keyboard away, so the touch still has to reach the row under it.
    tap->setCancelsTouchesInView(false);
    tableView_->addGestureRecognizer(tap);
}

void ChatViewController::layoutTable()
{
    // With a title bar of 64, a connection bar of 30 and the tool bar at 750, the table starts at
    // 94 and is 656 high.
    const double top = ChatTitleBar::height() + connectionStateBarHeight();
    tableView_->setFrame({0, top, view().bounds().size.width, chatToolBar_->frame().origin.y - top});
}

void ChatViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    // Has to follow the base call, which shows the navigation bar at every appearance; this screen
    // draws a title bar of its own.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    titleBar_->titleLabel().setText(title());
    isCurrentView_ = true;
    // Paired with removeDelegate in viewWillDisappear, so request replies reach this screen only
    // between the two.
    RequestManager::sharedRequestManager()->addDelegate(self<RequestManagerDelegate>());
    // A flag found false skips the scroll for this one appearance, which keeps the reading
    // position, and is then set back for the next.
    if (isScrollToBottom_)
        scrollViewToBottom(true);
    else
        isScrollToBottom_ = true;
}

void ChatViewController::viewWillDisappear(bool animated)
{
    BFBaseViewController::viewWillDisappear(animated);
    isCurrentView_ = false;
    keyBoardHidden();
    markAllRead();
    im().setProximitySensorEnabled(false);
    RequestManager::sharedRequestManager()->removeDelegate(self<RequestManagerDelegate>());
}

void ChatViewController::markAllRead() { im().markAllMessagesRead(conversation_); }

// History ---------------------------------------------------------------------------------------------------

void ChatViewController::loadMoreMessages()
{
    const auto weak = weakSelf();
    const auto rows = rows_;
    const auto arriving = arriving_;
    const auto conversation = conversation_;
    // Asks for the whole window again and not just its older part: with 40 messages held and a
    // growth of 20, it reads the latest 60.
    const std::int64_t count = static_cast<std::int64_t>(messages_.size()) + kWindowGrowth;
    const double now = fnd::RunLoop::main()->clock()->now();
    queue_->addOperation([weak, rows, arriving, conversation, count, now, held = messageIds(messages_)] {
        // One past the present millisecond, so that a message stamped in this very millisecond
        // still counts as before it: 5.0 seconds gives 5001.
        const auto before = static_cast<std::int64_t>(now * 1000) + 1;
        auto window = im().loadMessagesBefore(conversation, count, before);
        // Nothing stored leaves the rows as they are, and the batch of arriving rows stays open.
        if (window.empty()) return;
        auto formatted = rows->formatMessages(window);
        // Ends the batch collected so far. Rows formatted after this window then get a take of
        // their own, posted behind it, and do not slip into one queued ahead of it.
        arriving->close();
        fnd::RunLoop::main()->post([weak, formatted = std::move(formatted), window = std::move(window), held]() mutable {
            if (auto chat = weak.lock()) chat->installRows(std::move(formatted), std::move(window), held);
        });
    });
}

std::unordered_set<std::string> ChatViewController::messageIds(const std::vector<svc::ImMessage>& messages)
{
    std::unordered_set<std::string> ids;
    for (const auto& message : messages) ids.insert(message.messageId);
    return ids;
}

// The window read from the store replaces the messages held, but for those added since it was asked that it
// does not hold: their rows come after it, in the takes the queue posted after this window.
void ChatViewController::installRows(std::vector<ChatRow> rows, std::vector<svc::ImMessage> window,
                                     const std::unordered_set<std::string>& held)
{
    // Tells the rebuilds asked before now that they are out of date; reloadData compares this
    // count.
    ++historyWindows_;
    const auto inWindow = messageIds(window);
    // Say A and B were held at the asking and C was added since. A window holding only A keeps A
    // and C: B was known at the asking and is no longer in the store, so it goes here too.
    for (auto& message : messages_)
        if (!inWindow.contains(message.messageId) && !held.contains(message.messageId)) window.push_back(std::move(message));
    messages_ = std::move(window);
    const std::size_t oldCount = rows_->rows().size();
    rows_->rows() = std::move(rows);
    // Heights are kept by model object, so those of the replaced rows are of no more use.
    textRowHeights_.clear();
    tableView_->reloadData();
    // With 20 rows before and 35 now, row 14, the last of the 15 older ones, goes to the top, so
    // the reader stays near the same place. At the first load it is the last row.
    const std::size_t newCount = rows_->rows().size();
    if (newCount > oldCount)
        tableView_->scrollToRow({0, static_cast<int>(newCount - oldCount - 1)}, ui::TableViewScrollPosition::Top, false);
}

// A history window installed after this rebuild was asked has replaced the rows with what the store holds, and
// with more than the messages held when it was asked: the rebuild then gives way.
void ChatViewController::reloadData()
{
    const auto weak = weakSelf();
    const auto rows = rows_;
    const auto arriving = arriving_;
    // Formats a copy, since messages_ may change on the main loop meanwhile. The window count is
    // taken at the same moment, so both describe the state at the asking.
    queue_->addOperation([weak, rows, arriving, messages = messages_, windows = historyWindows_] {
        auto formatted = rows->formatMessages(messages);
        arriving->close();
        fnd::RunLoop::main()->post([weak, formatted = std::move(formatted), windows]() mutable {
            auto chat = weak.lock();
            if (!chat || chat->historyWindows_ != windows) return;
            chat->rows_->rows() = std::move(formatted);
            chat->textRowHeights_.clear();
            chat->tableView_->reloadData();
        });
    });
}

void ChatViewController::addMessage(const svc::ImMessage& message) { addMessages({message}); }

void ChatViewController::addMessages(std::vector<svc::ImMessage> messages)
{
    if (messages.empty()) return;
    // Held at once, ahead of their rows, so a history window installed in between can tell them
    // from those it was asked with and keep them.
    messages_.insert(messages_.end(), messages.begin(), messages.end());
    const auto weak = weakSelf();
    const auto rows = rows_;
    queue_->addOperation([weak, rows, arriving = arriving_, messages = std::move(messages)] {
        std::vector<ChatRow> formatted;
        for (const auto& message : messages)
            for (auto& row : rows->formatMessage(message)) formatted.push_back(std::move(row));
        // While a take is pending, these rows join it, so a burst of messages makes one table
        // update and one scroll.
        if (!arriving->add(std::move(formatted))) return; // a take is on its way already
        fnd::RunLoop::main()->post([weak, arriving] {
            if (auto chat = weak.lock()) chat->appendRows(arriving->take());
        });
    });
}

// A message that a history window installed before this take already showed keeps its one row.
void ChatViewController::appendRows(std::vector<ChatRow> arriving)
{
    auto rows = rows_->unshown(std::move(arriving));
    if (rows.empty()) return;
    std::vector<ui::IndexPath> paths;
    for (auto& row : rows) {
        // The path is read before the row is pushed: with 10 rows shown, the first new one gets 10
        // and the next 11.
        paths.push_back({0, static_cast<int>(rows_->rows().size())});
        rows_->rows().push_back(std::move(row));
    }
    // The rows are already in place here, because numberOfRows has to count them when the table is
    // told.
    tableView_->insertRows(paths, ui::TableViewRowAnimation::None);
    tableView_->scrollToRow(paths.back(), ui::TableViewScrollPosition::Bottom, true);
}

// The store is read and the model made on the queue; the row is found on the main loop, where the rows live.
void ChatViewController::reloadTableViewDataWithMessage(const svc::ImMessage& message)
{
    // IM events come for other chats too; those stop here.
    if (message.chatter != chatter_) return;
    const auto weak = weakSelf();
    queue_->addOperation([weak, message] {
        auto model = MessageModelManager::modelWithMessage(message);
        fnd::RunLoop::main()->post([weak, model] {
            if (auto chat = weak.lock()) chat->replaceRow(model);
        });
    });
}

void ChatViewController::replaceRow(std::shared_ptr<MessageModel> model)
{
    // Looked up now and not when the job was asked, since rows may have been added or deleted in
    // between. A message without a row is left alone.
    const auto index = rows_->indexOfMessage(model->messageId);
    if (!index) return;
    // Must come before the replacement: the kept height is filed under the old model, which cannot
    // be found afterwards.
    textRowHeights_.erase(rows_->modelAt(*index));
    rows_->rows()[*index] = std::move(model);
    tableView_->reloadRows({{0, static_cast<int>(*index)}}, ui::TableViewRowAnimation::None);
}

void ChatViewController::reloadRowOfModel(const MessageModel& model)
{
    // The model stays the same object, so its kept height has to go or the row would be laid out
    // at its old size.
    if (const auto index = rows_->indexOfModel(&model)) {
        textRowHeights_.erase(rows_->modelAt(*index));
        tableView_->reloadRows({{0, static_cast<int>(*index)}}, ui::TableViewRowAnimation::None);
    }
}

void ChatViewController::scrollViewToBottom(bool animated)
{
    const ui::Size content = tableView_->contentSize();
    const double height = tableView_->bounds().size.height;
    // A content of 1000 in a table of 600 scrolls to 400. Content that fits is left at the top,
    // where the difference would be negative.
    if (content.height > height) tableView_->setContentOffset({0, content.height - height}, animated);
}

void ChatViewController::keyBoardHidden()
{
    if (chatToolBar_) chatToolBar_->endEditing();
}

bool ChatViewController::isFriend() const
{
    for (const auto& buddy : im().buddyList())
        if (buddy.followState != svc::ImFollowState::None && buddy.userName == chatter_) return true;
    // Once the server's list is known it has the last word: a name not in it is no friend,
    // whatever the school's list says.
    if (im().isBuddyListKnown()) return false;
    // Until the IM server told its buddy list on this connection (and without one at all), the school's friend
    // list (as last fetched) answers: a listed friend can be written to, and a message kept offline resent.
    AccountDefaults defaults = AccountDefaults::current();
    const FriendsCache friends(defaults);
    const auto pending = friends.pendingDeletions();
    // A friend whose deletion is still pending may still be in the fetched list but no longer
    // counts.
    return !friends.record(chatter_).is_null() && std::find(pending.begin(), pending.end(), chatter_) == pending.end();
}

// Rows -------------------------------------------------------------------------------------------------------

int ChatViewController::numberOfRows(ui::TableView&, int) { return static_cast<int>(rows_->rows().size()); }

std::string ChatViewController::friendHeadUrl() const
{
    const auto friends = AccountDefaults::current().value(AccountDefaults::kFriends).asDictionary();
    const auto entry = friends.find(chatter_);
    if (entry != friends.end()) {
        // An entry without a picture address, or with an empty one, falls through to the address
        // the screen itself holds.
        const auto head = entry->second.asDictionary().find("headUrl");
        if (head != entry->second.asDictionary().end() && !head->second.toString().empty()) return head->second.toString();
    }
    return headerImageUrl_;
}

std::shared_ptr<ui::TableViewCell> ChatViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const auto& row = rows_->rows().at(static_cast<std::size_t>(path.row));
    // A row holds either a string, the text of a time line, or a message model; the two kinds use
    // separate cells.
    if (const auto* time = std::get_if<std::string>(&row)) {
        auto cell = table.dequeueReusableCell("MessageCellTime");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "MessageCellTime");
            cell->setBackgroundColor(ui::Color::clear());
            cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
            cell->textLabel().setTextAlignment(ui::TextAlignment::Center);
            cell->textLabel().setFont(ui::Font::system(ui::KitTypeSizes::pick(13, 20)));
            cell->textLabel().setTextColor(ui::Color::gray());
        }
        cell->textLabel().setText(*time);
        return cell;
    }
    const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
    // Looked up each time the row is drawn, so a friend's new picture shows without the rows being
    // rebuilt.
    if (!model->isSender) model->headImageURL = friendHeadUrl();
    const std::string identifier = ChatRowBaseCell::cellIdentifierForMessageModel(*model);
    auto cell = std::dynamic_pointer_cast<ChatRowCell>(table.dequeueReusableCell(identifier));
    if (!cell) cell = std::make_shared<ChatRowCell>(*model, identifier);
    cell->setMessageModel(model);
    return cell;
}

std::optional<double> ChatViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const auto model = rows_->modelAt(static_cast<std::size_t>(path.row));
    // modelAt gives null for a time line, which has a fixed height for the device.
    return model ? rowHeight(model) : ui::KitTypeSizes::pick(kTimeRowHeight, 56);
}

double ChatViewController::rowHeight(const std::shared_ptr<MessageModel>& model)
{
    // Only rows of type 1 that are not isPK have their height kept; the others are measured at
    // each call.
    if (model->type != 1 || model->isPK) return ChatRowCell::heightForMessageModel(*model);
    // One look-up both finds a kept height and makes room for a new one; the 0 stands only until
    // the next line. Whoever changes or replaces a model must erase its entry, or the old height
    // is used on.
    const auto [kept, made] = textRowHeights_.try_emplace(model, 0);
    if (made) kept->second = ChatRowCell::heightForMessageModel(*model);
    return kept->second;
}

void ChatViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // The table gets this delegate before buildViews makes refresh_, so a scroll may find it null.
    if (refresh_) refresh_->tableExtendLoadViewDidScroll(scrollView);
}

void ChatViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate)
{
    if (refresh_) refresh_->tableExtendLoadViewDidEndDragging(scrollView);
    // A flick that keeps rolling puts the keyboard away; a drag that stops with the finger leaves
    // it up.
    if (willDecelerate) keyBoardHidden();
}

void ChatViewController::tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView& view)
{
    loadMoreMessages();
    // The pull is ended at once, without waiting for the messages, which arrive later through the
    // queue and installRows.
    view.tableExtendLoadViewDidFinishedLoading(*tableView_);
}

// Edit menu --------------------------------------------------------------------------------------------------

void ChatViewController::longPressed(ui::GestureRecognizer& recognizer)
{
    if (rows_->rows().empty()) return;
    const auto path = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
    if (path) showMenuForRow(static_cast<std::size_t>(path->row));
}

void ChatViewController::showMenuForRow(std::size_t row)
{
    const auto model = rows_->modelAt(row);
    // Time lines have no menu.
    if (!model) return;
    auto* cell = dynamic_cast<ChatRowCell*>(tableView_->cellForRow({0, static_cast<int>(row)}));
    if (!cell || !cell->bubbleView()) return;
    cell->becomeFirstResponder();
    // The menu's actions run later and find their row by this index. Each clears it, so a choice
    // is carried out once.
    longPressIndexPath_ = row;
    std::vector<ui::EditMenu::Item> items;
    if (model->type == 1 && !model->isPK) items.push_back({ImStrings::text("copy"), [this] { copyMenuAction(); }});
    items.push_back({ImStrings::text("delete"), [this] { deleteMenuAction(); }});
    ui::EditMenu::shared().show(std::move(items), cell->bubbleView()->bounds(), cell->bubbleView());
}

void ChatViewController::copyMenuAction()
{
    if (longPressIndexPath_)
        if (const auto model = rows_->modelAt(*longPressIndexPath_)) ui::Pasteboard::general().setString(model->content);
    longPressIndexPath_.reset();
}

void ChatViewController::deleteMenuAction()
{
    const auto row = longPressIndexPath_;
    longPressIndexPath_.reset();
    if (!row) return;
    const auto model = rows_->modelAt(*row);
    if (!model) return;
    im().removeMessage(conversation_, model->messageId);
    // The message has to leave messages_ as well as the store, or the next reloadData would make
    // its row again.
    std::erase_if(messages_, [&](const svc::ImMessage& message) { return message.messageId == model->messageId; });
    std::vector<ui::IndexPath> paths;
    // Each erase moves the rows behind it up by one, so this loop needs the highest index first: 5
    // and then 4, not 4 and then 5. The kept height is dropped while the index still leads to its
    // model.
    for (const std::size_t index : rows_->rowsToDelete(*row)) {
        textRowHeights_.erase(rows_->modelAt(index));
        rows_->rows().erase(rows_->rows().begin() + static_cast<std::ptrdiff_t>(index));
        paths.push_back({0, static_cast<int>(index)});
    }
    tableView_->deleteRows(paths, ui::TableViewRowAnimation::Fade);
}

// Leaving ----------------------------------------------------------------------------------------------------

void ChatViewController::backAction()
{
    // A chat left without a single message leaves no conversation behind.
    if (!im().latestMessage(conversation_)) im().removeConversation(chatter_, false);
    markAllRead();
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// IM events --------------------------------------------------------------------------------------------------

void ChatViewController::didSendMessage(const svc::ImMessage& message, const std::optional<svc::ImError>&)
{
    // The error is not looked at: the row is made again from the message, which brings its own
    // delivery state.
    reloadTableViewDataWithMessage(message);
}

void ChatViewController::didReceiveMessage(const svc::ImConversation&, const svc::ImMessage& message)
{
    didReceiveMessages({message});
}

void ChatViewController::didReceiveMessages(const std::vector<svc::ImMessage>& messages)
{
    std::vector<svc::ImMessage> shown;
    for (const auto& message : messages)
        if (shows(message)) shown.push_back(message);
    if (shown.empty()) return;
    // In front, every message of the chat is shown, so all of them are read (one write for the batch).
    if (isCurrentView_) markAllRead();
    // The rows come in later through the queue, while the messages themselves are held at once.
    addMessages(std::move(shown));
}

bool ChatViewController::shows(const svc::ImMessage& message) const
{
    if (message.chatter != chatter_) return false;
    // In front, every message of this chat is shown. Behind another screen, one without an ext
    // object is shown too, while one with an ext has to pass the test below.
    if (isCurrentView_ || !message.ext.is_object()) return true;
    // An unread challenge for the signed-in user is therefore added while the screen is covered;
    // one already read is not.
    return !message.isRead && MessageModelManager::carriesChallenge(message, im().loginUserName());
}

void ChatViewController::didReceiveCmdMessage(const svc::ImMessage& message)
{
    if (message.chatter == chatter_) ui::Hint::show(ImStrings::text("receiveCmd"));
}

// The event brings no messages along, so the window is read from the store again, and like any
// other load it asks for kWindowGrowth more than are held.
void ChatViewController::didFinishedReceiveOfflineMessages() { loadMoreMessages(); }

void ChatViewController::didMessageAttachmentsStatusChanged(const svc::ImMessage& message, const std::optional<svc::ImError>& error)
{
    const auto body = message.firstBody();
    // A picture or video row is redrawn only when its thumbnail has arrived without an error.
    const bool thumbnail = !error && (body.type == svc::ImBodyType::Picture || body.type == svc::ImBodyType::Video) &&
                           body.thumbnailState == svc::ImDownloadState::Downloaded;
    // A failed voice download updates its row too, so that a tap fetches it again instead of waiting for it.
    const bool voice = body.type == svc::ImBodyType::Voice && body.attachmentState != svc::ImDownloadState::Downloading;
    if (thumbnail || voice) reloadTableViewDataWithMessage(message);
}

void ChatViewController::didFetchingMessageAttachment(const svc::ImMessage&, double progress)
{
    fnd::Log::info("chat", "didFetchingMessageAttachment: " + std::to_string(progress));
}

void ChatViewController::didInterruptRecording()
{
    chatToolBar_->cancelTouchRecord();
    markAllRead();
    actions_->stopAudioPlaying();
}

void ChatViewController::proximitySensorChanged(bool near) { actions_->proximitySensorChanged(near); }

void ChatViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    actions_->requestFinished(type, result);
}

void ChatViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    actions_->requestFailed(type);
}

void ChatViewController::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    actions_->handle(name, userInfo);
}

// Input bar --------------------------------------------------------------------------------------------------

void ChatViewController::didSendText(const std::string& text)
{
    // Stops only a text of no length; one made of spaces goes on to the composer.
    if (!text.empty()) composer_->sendTextMessage(text);
}

void ChatViewController::didStartRecordingVoiceAction(ui::View& recordView) { composer_->startRecording(recordView); }
// Goes straight to the IM client, since a cancelled recording leaves the composer no message to
// send.
void ChatViewController::didCancelRecordingVoiceAction() { im().cancelRecordingAudio(); }
void ChatViewController::didFinishRecordingVoiceAction() { composer_->finishRecording(); }

void ChatViewController::inputTextViewWillBeginEditing()
{
    ui::EditMenu::shared().hide();
    // With the menu gone, its row index has to go too, so that no later action finds a row nobody
    // chose.
    longPressIndexPath_.reset();
}

void ChatViewController::didChangeFrameToHeight(double)
{
    // The height passed in is not needed, because layoutTable reads the tool bar's frame. The
    // scroll waits for the animation to end, as it works from the table's new height.
    ui::ViewAnimator::shared().animate(0.3, [this] { layoutTable(); }, [this](bool) { scrollViewToBottom(false); });
}

void ChatViewController::moreViewPhotoAction(ChatMorePanelView&) { composer_->pickFromAlbum(); }
void ChatViewController::moreViewTakePicAction(ChatMorePanelView&) { composer_->takePicture(); }
