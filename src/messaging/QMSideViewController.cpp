#include "messaging/QMSideViewController.h"

#include "core/AppClock.h"
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/AccountDefaults.h"
#include "messaging/ApplyFriendViewController.h"
#include "messaging/FriendsCache.h"
#include "messaging/ImNoticePolicy.h"
#include "messaging/EditSignatureViewController.h"
#include "messaging/MessagingNotifications.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/MineFriendViewController.h"
#include "messaging/MineMessageViewController.h"
#include "messaging/NoticeRouter.h"
#include "messaging/SideProfileCard.h"
#include "messaging/SideTableViewCell.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "messaging/SystemMessageViewController.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "practice/ResultViewController.h"
#include "shell/ForcedLogoutHandler.h"
#include "shell/HomeNotifications.h"
#include "shell/SettingViewController.h"

#include <algorithm>

namespace {

constexpr double kTableTop = 8; // below the card
constexpr double kPanelWidth = 250, kTableWidth = 240; // grown by the card's scale

bool has(const nlohmann::json& ext, const char* key) { return ext.is_object() && ext.contains(key); }

using Delivery = fnd::NotificationCenter::Delivery;

} // namespace

QMSideViewController::QMSideViewController()
    : ui::ViewController("QMSideViewController"),
      introducesArray_{"我的好友", "我的消息", "我的挑战", "我的作业", "系统消息", "设置"},
      headerImageArray_{"sideView_mineFriend", "sideView_mineMessage", "sideView_mineChallenge",
                        "sideView_mineHomework", "systemnote", "sideView_systemMessage"}
{
}

QMSideViewController::~QMSideViewController()
{
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (auto token : {recountObserver_, openMenuObserver_, homeworkObserver_, applyObserver_}) center.removeObserver(token);
    svc::ImClient::shared().removeListener(this);
}

std::shared_ptr<QMSideViewController> QMSideViewController::self()
{
    return std::static_pointer_cast<QMSideViewController>(shared_from_this());
}

ui::TableView& QMSideViewController::tableView() { return view(), *tableView_; }
SideProfileCard& QMSideViewController::profileCard() { return view(), *profileCard_; }

void QMSideViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::rgb(38, 50, 72));
    const double k = SideProfileCard::scale();
    profileCard_ = std::make_shared<SideProfileCard>(kPanelWidth * k);
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, SideProfileCard::height() + kTableTop * k, kTableWidth * k,
                                                          SideTableViewCell::rowHeight() * kRowCount});
    tableView_->setBackgroundColor(ui::Color::clear());
    root->addSubview(profileCard_);
    root->addSubview(tableView_);
    setView(root);
}

void QMSideViewController::viewDidLoad()
{
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    svc::ImClient::shared().addListener(self());
    auto weak = std::weak_ptr<QMSideViewController>(self());
    profileCard_->setSignatureAction([weak] {
        if (auto hub = weak.lock()) hub->changeSignatureAction();
    });
    forcedLogout_ = std::make_shared<ForcedLogoutHandler>([weak]() -> ui::NavigationController* {
        auto hub = weak.lock();
        return hub ? hub->navigationController() : nullptr;
    });
    forcedLogout_->startListening();
    // The first count once the loop turns, so that the home screen, loaded after the menu, hears its dots.
    fnd::RunLoop::main()->post([weak] {
        if (auto hub = weak.lock()) hub->setupUnreadMessageCount();
    });
    auto& center = fnd::NotificationCenter::defaultCenter();
    recountObserver_ = center.addObserver(HomeNotifications::kSetupUnreadMessageCount, nullptr, [weak](const fnd::Notification&) {
        if (auto hub = weak.lock()) hub->setupUnreadMessageCount();
    }, Delivery::MainRunLoop);
    openMenuObserver_ = center.addObserver(HomeNotifications::kOpenMenu, nullptr, [weak](const fnd::Notification&) {
        if (auto hub = weak.lock()) hub->profileCard_->setupAttentionLable();
    }, Delivery::MainRunLoop);
    applyObserver_ = center.addObserver(
        MessagingNotifications::kSetupUntreatedApplyCount, nullptr, [weak](const fnd::Notification&) {
        if (auto hub = weak.lock()) hub->setupUntreatedApplyCount();
    }, Delivery::MainRunLoop);
    view().addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        ui::SwipeGestureRecognizer::Direction::Left, [weak](ui::GestureRecognizer&) {
            if (auto hub = weak.lock()) hub->swipeGesture();
        }));
}

void QMSideViewController::viewWillAppear(bool)
{
    tableView_->reloadData();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(homeworkObserver_);
    auto weak = std::weak_ptr<QMSideViewController>(self());
    homeworkObserver_ = center.addObserver(HomeNotifications::kUnreadHomeworkCount, nullptr, [weak](const fnd::Notification& note) {
        auto hub = weak.lock();
        if (!hub) return;
        hub->unreadHomeworkCount_ = fnd::JsonInput::integer(note.userInfo, HomeNotifications::kUnreadCountKey);
        hub->setSystemUnreadCount();
    }, Delivery::MainRunLoop);
    onDisplay_ = true;
    RequestManager::sharedRequestManager()->addDelegate(self());
    setSystemUnreadCount();
    RequestManager::sharedRequestManager()->getLoginTaskWhithUserId(std::to_string(DataSource::sharedDataSource()->appInfo()->userId));
    askForFriends();
}

void QMSideViewController::viewWillDisappear(bool)
{
    onDisplay_ = false;
    stopListeningWhenAnswered();
}

void QMSideViewController::askForFriends()
{
    // The school's friend list names the conversations: its answer goes into the cache even when it comes after
    // the menu has gone, as the conversation list opened from the menu waits for those names.
    ++friendListsAsked_;
    RequestManager::sharedRequestManager()->addDelegate(self());
    RequestManager::sharedRequestManager()->showMyFriends();
}

void QMSideViewController::friendListAnswered()
{
    if (friendListsAsked_ > 0) --friendListsAsked_;
    stopListeningWhenAnswered();
}

void QMSideViewController::stopListeningWhenAnswered()
{
    if (!onDisplay_ && friendListsAsked_ == 0) RequestManager::sharedRequestManager()->removeDelegate(self());
}

// ---- counting

void QMSideViewController::setupUnreadMessageCount()
{
    auto& client = svc::ImClient::shared();
    unreadHomeworkCount_ = 0;
    unreadMessageCout_ = 0;
    for (const auto& conversation : client.loadAllConversations()) scanConversation(conversation);
    setSystemUnreadCount();
}

void QMSideViewController::scanConversation(const svc::ImConversation& conversation)
{
    auto& client = svc::ImClient::shared();
    const bool userKnown = !client.loginUserName().empty();
    // The store keeps each conversation's unread count; of the unread messages only those with an ext are
    // read, to sort the notices out, so a recount costs the same whatever the history holds. Every unread
    // notice, not only those among the newest as many as are unread: one marked read by an earlier scan would
    // push an older unread one out of that window, and a message stamped by a server whose clock runs ahead
    // of the device's is no less unread.
    const std::int64_t unread = client.unreadMessagesCount(conversation);
    if (unread == 0) return;
    const auto withExt = client.loadMessagesWithExt(conversation, true);
    unreadMessageCout_ += std::max<std::int64_t>(0, unread - static_cast<std::int64_t>(withExt.size()));
    for (const auto& message : withExt) {
        const nlohmann::json ext = ImNoticePolicy::noticeExt(message);
        if (!ext.is_object() || ext.empty()) {
            ++unreadMessageCout_;
        } else if (has(ext, "homework")) {
            ++unreadHomeworkCount_;
        } else if (has(ext, "check")) {
            if (!userKnown) continue;
            client.markMessageRead(conversation, message.messageId);
            SystemAndTeacherReadViewController::shareController()->addNewTeachersSource(NoticeRouter::teacherRecord(message));
        } else if (has(ext, "pk")) {
            auto record = NoticeRouter::challengeRecord(message);
            if (!record) continue;
            ++unreadMessageCout_;
            MineChallengeViewController::shareController()->addNewChallengeSource(std::move(*record));
        } else if (has(ext, "system")) {
            if (!userKnown) continue;
            client.markMessageRead(conversation, message.messageId);
            SystemAndTeacherReadViewController::shareController()->addNewSystemSource(NoticeRouter::systemRecord(message));
        } else {
            ++unreadMessageCout_;
        }
    }
}

void QMSideViewController::recountSoon()
{
    if (recountPosted_) return;
    recountPosted_ = true;
    fnd::RunLoop::main()->post([weak = std::weak_ptr<QMSideViewController>(self())] {
        auto hub = weak.lock();
        if (!hub) return;
        hub->recountPosted_ = false;
        hub->setupUnreadMessageCount();
    });
}

void QMSideViewController::setSystemUnreadCount()
{
    auto notices = SystemAndTeacherReadViewController::shareController();
    unreadSystemCount_ = ApplyFriendViewController::shareController()->untreatedCount() +
                         notices->dataSystemSource().unreadCount() + notices->dataTeachersSource().unreadCount();
    auto& center = fnd::NotificationCenter::defaultCenter();
    if (unreadSystemCount_ >= 1) center.post(MessagingNotifications::kSystemMessageReloadTableView);
    unreadPKCount_ = MineChallengeViewController::shareController()->unreadCount();
    if (tableView_) tableView_->reloadData();
    const bool any = unreadPKCount_ || unreadMessageCout_ || unreadHomeworkCount_ || unreadSystemCount_;
    center.post(HomeNotifications::kShowRedIcon, this, {{HomeNotifications::kNumberKey, any ? 1 : 0}});
    center.post(HomeNotifications::kHomeworkShowRed, this,
                {{HomeNotifications::kHomeworkCountKey, unreadHomeworkCount_ != 0 ? 1 : 0}});
}

std::int64_t QMSideViewController::badgeCount(int row) const
{
    switch (row) {
    case kMessagesRow: return unreadMessageCout_;
    case kChallengesRow: return unreadPKCount_;
    case kHomeworkRow: return unreadHomeworkCount_;
    case kSystemRow: return unreadSystemCount_;
    default: return 0;
    }
}

// ---- table

std::shared_ptr<ui::TableViewCell> QMSideViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<SideTableViewCell>(table.dequeueReusableCell(SideTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<SideTableViewCell>();
    cell->headerImage().setImage(ui::Image::named(headerImageArray_.at(path.row)));
    cell->introduceLable().setText(introducesArray_.at(path.row));
    cell->setContent(badgeCount(path.row));
    return cell;
}

std::optional<double> QMSideViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return SideTableViewCell::rowHeight();
}

void QMSideViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    selectRow(path.row);
}

void QMSideViewController::selectRow(int row)
{
    switch (row) {
    case kFriendsRow: push(std::make_shared<MineFriendViewController>("MineFriendViewController")); break;
    case kMessagesRow: push(std::make_shared<MineMessageViewController>("MineMessageViewController")); break;
    case kChallengesRow: push(MineChallengeViewController::shareController()); break;
    case kHomeworkRow:
        unreadHomeworkCount_ = 0;
        markHomeworkRead();
        setSystemUnreadCount();
        push(std::make_shared<ResultViewController>());
        break;
    case kSystemRow: push(std::make_shared<SystemMessageViewController>("SystemMessageViewController")); break;
    case kSettingsRow:
        push(std::make_shared<SettingViewController>(ui::LayoutRegistry::variant("SettingViewController", "_iPad", "", "")));
        break;
    }
}

void QMSideViewController::markHomeworkRead()
{
    auto& client = svc::ImClient::shared();
    for (const auto& conversation : client.loadAllConversations())
        for (const auto& message : client.loadMessagesWithExt(conversation, true))
            if (!message.isRead && ImNoticePolicy::carries(message, "homework")) client.markMessageRead(conversation, message.messageId);
}

void QMSideViewController::push(std::shared_ptr<ui::ViewController> screen)
{
    auto* navigation = navigationController();
    if (!navigation) return;
    navigation->setNavigationBarHidden(false);
    navigation->pushViewController(std::move(screen), true);
}

void QMSideViewController::swipeGesture()
{
    if (auto* container = dynamic_cast<ui::SideMenuController*>(parentViewController())) container->hideMenu(true);
}

// ---- IM events

void QMSideViewController::didReceiveMessage(const svc::ImConversation&, const svc::ImMessage& message)
{
    didReceiveMessages({message});
}

void QMSideViewController::didReceiveMessages(const std::vector<svc::ImMessage>& messages)
{
    if (messages.empty()) return;
    recountSoon();
    // One announcement for what came together: the sound plays once in 3 seconds anyway, and a burst must not
    // leave a notification per text.
    announcer_.announceMessage(messages.back());
}

void QMSideViewController::didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>&)
{
    announcer_.announceFriendRequest(userName);
}

void QMSideViewController::didUpdateBuddyList(const std::vector<svc::ImBuddy>&) { askForFriends(); }

void QMSideViewController::didRemovedByBuddy(const std::string& userName)
{
    auto& client = svc::ImClient::shared();
    if (!client.loginUserName().empty()) AccountDefaults::current().removeSentRequest(userName);
    client.removeConversation(userName, true);
    fnd::NotificationCenter::defaultCenter().post(MessagingNotifications::kSetUpBuddyList);
    ApplyFriendViewController::shareController()->deleteEntityWithUserName(userName);
}

void QMSideViewController::didRejectedByBuddy(const std::string& userName, const std::string&)
{
    if (!svc::ImClient::shared().loginUserName().empty()) AccountDefaults::current().removeSentRequest(userName);
}

// ---- the profile card

void QMSideViewController::changeSignatureAction()
{
    auto editor = std::make_shared<EditSignatureViewController>("EditSignatureViewController");
    editor->setMySigntureString(profileCard_->signature());
    push(std::move(editor));
}

void QMSideViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    const nlohmann::json* reply = result.json();
    if (type == kRequestTypePersonalMsg) {
        if (reply && reply->is_object())
            profileCard_->showProfile(*reply);
        else
            profileCard_->showCachedProfile();
    } else if (type == kRequestTypeShowMyFriends) {
        if (reply && reply->is_array()) {
            AccountDefaults defaults = AccountDefaults::current();
            FriendsCache(defaults).rewrite(*reply);
        }
        friendListAnswered();
    }
}

void QMSideViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypePersonalMsg) profileCard_->showCachedProfile();
    if (type == kRequestTypeShowMyFriends) friendListAnswered();
}
