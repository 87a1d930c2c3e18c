#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "messaging/BFBaseViewController.h"
#include "messaging/chat/ChatMorePanelView.h"
#include "messaging/chat/ChatRowBuffer.h"
#include "messaging/chat/ChatRows.h"
#include "messaging/chat/ChatScreenPort.h"
#include "messaging/chat/ChatToolBarDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/services/ImClientListener.h"
#include "platform/ui/TableView.h"
#include "platform/ui/evkit/EVTableExtendLoadViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ChatComposer;
class ChatMessageActions;
class ChatTitleBar;
class ChatToolBar;
class EVTableExtendLoadView;
namespace ui {
class GestureRecognizer;
}
namespace fnd {
class OperationQueue;
}

// The one-to-one chat with a friend (the chatter, an IM user name; the title is the friend's name). It shows the conversation in windows
// that grow by 20 messages on each pull, with a time row before a message more than a minute from the last
// time row, adds messages as they are sent and received, updates a row when its message is delivered or its
// attachment arrives, offers copy and delete on a long press, and marks the conversation read as it goes.
// Sending lives in `ChatComposer`, the row actions in `ChatMessageActions`. The history is read and rows
// are formatted on the screen's own serial queue; only the main loop changes the rows and the table.
class ChatViewController : public BFBaseViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public svc::ImClientListener,
                           public RequestManagerDelegate,
                           public ChatToolBarDelegate,
                           public ChatMorePanelDelegate,
                           public EVTableExtendLoadViewDelegate,
                           public ChatScreenPort {
public:
    static constexpr std::int64_t kWindowGrowth = 20;
    static constexpr double kTimeRowHeight = 40;

    ChatViewController(std::string chatter, bool isGroup);
    ~ChatViewController() override;

    const std::string& chatter() const override { return chatter_; }
    bool isGroup() const { return isChatGroup_; }
    bool isChatGroup() const override { return isChatGroup_; }
    const svc::ImConversation& conversation() const { return conversation_; }
    const std::string& headerImageUrl() const { return headerImageUrl_; }
    void setHeaderImageUrl(std::string url) { headerImageUrl_ = std::move(url); }

    const std::vector<svc::ImMessage>& messages() const { return messages_; }
    const std::vector<ChatRow>& dataSource() const { return rows_->rows(); }
    ui::TableView& tableView() { return view(), *tableView_; }
    ChatToolBar& chatToolBar() { return view(), *chatToolBar_; }
    ChatMessageActions& actions() { return *actions_; }
    ChatComposer& composer() { return *composer_; }

    // What the composer and the row actions use (see ChatScreenPort).
    void addMessage(const svc::ImMessage& message) override;
    bool isFriend() const override;
    void keyBoardHidden() override;
    void reloadTableViewDataWithMessage(const svc::ImMessage& message) override;
    void reloadRowOfModel(const MessageModel& model) override;
    void reloadAllRows() override { tableView().reloadData(); }
    void setScrollToBottom(bool scroll) override { isScrollToBottom_ = scroll; }
    ui::ViewController& screen() override { return *this; }
    std::weak_ptr<ChatScreenPort> weakPort() override { return self<ChatScreenPort>(); }

    void scrollViewToBottom(bool animated);
    void loadMoreMessages();
    // The serial queue that reads the history and formats the rows; what it makes reaches the rows on the main
    // loop, in the order it was asked for.
    fnd::OperationQueue& messageQueue() { return view(), *queue_; }
    void reloadData();
    bool isCurrentView() const { return isCurrentView_; }
    // The long-pressed row's menu items: "copy" and "delete" for a plain text, "delete" for the rest.
    void showMenuForRow(std::size_t row);
    void copyMenuAction();
    void deleteMenuAction();
    std::optional<std::size_t> longPressRow() const { return longPressIndexPath_; }
    void backAction();

    // Table.
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView& view) override;

    // IM events.
    void didSendMessage(const svc::ImMessage& message, const std::optional<svc::ImError>& error) override;
    void didReceiveMessage(const svc::ImConversation& conversation, const svc::ImMessage& message) override;
    // The texts that came together are read (when the chat is in front) and added as one update of the table.
    void didReceiveMessages(const std::vector<svc::ImMessage>& messages) override;
    void didReceiveCmdMessage(const svc::ImMessage& message) override;
    void didFinishedReceiveOfflineMessages() override;
    void didMessageAttachmentsStatusChanged(const svc::ImMessage& message, const std::optional<svc::ImError>& error) override;
    void didFetchingMessageAttachment(const svc::ImMessage& message, double progress) override;
    void didInterruptRecording() override;
    void proximitySensorChanged(bool near) override;

    // Request 67, the refusal of a challenge.
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    // The input bar and the more panel.
    void didSendText(const std::string& text) override;
    void didStartRecordingVoiceAction(ui::View& recordView) override;
    void didCancelRecordingVoiceAction() override;
    void didFinishRecordingVoiceAction() override;
    void inputTextViewWillBeginEditing() override;
    void didChangeFrameToHeight(double height) override;
    void moreViewPhotoAction(ChatMorePanelView&) override;
    void moreViewTakePicAction(ChatMorePanelView&) override;

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    template <class T>
    std::shared_ptr<T> self() { return std::dynamic_pointer_cast<T>(shared_from_this()); }
    std::weak_ptr<ChatViewController> weakSelf();
    void buildViews();
    void observeApplication();
    static std::unordered_set<std::string> messageIds(const std::vector<svc::ImMessage>& messages);
    // A history window: its rows replace the table's; `held` are the messages held when it was asked.
    void installRows(std::vector<ChatRow> rows, std::vector<svc::ImMessage> window,
                     const std::unordered_set<std::string>& held);
    // Adds the messages' rows at the end in one update of the table, scrolled to once.
    void addMessages(std::vector<svc::ImMessage> messages);
    void appendRows(std::vector<ChatRow> rows);
    // Whether an incoming message of this chat gets its row.
    bool shows(const svc::ImMessage& message) const;
    void replaceRow(std::shared_ptr<MessageModel> model);
    void longPressed(ui::GestureRecognizer& recognizer);
    void markAllRead();
    void layoutTable();
    std::string friendHeadUrl() const;
    double rowHeight(const std::shared_ptr<MessageModel>& model);

    std::string chatter_;
    bool isChatGroup_;
    svc::ImConversation conversation_;
    std::vector<svc::ImMessage> messages_;
    std::shared_ptr<ChatRows> rows_ = std::make_shared<ChatRows>();
    std::shared_ptr<ChatRowBuffer> arriving_ = std::make_shared<ChatRowBuffer>();
    // The heights of text rows, laid out once: the table asks every row's height at each update, and in a long
    // chat every text that came laid out all the texts again. A text's height follows from its content alone.
    std::unordered_map<std::shared_ptr<const MessageModel>, double> textRowHeights_;
    std::shared_ptr<fnd::OperationQueue> queue_;
    // History windows installed so far: a rebuild asked before the last of them is out of date.
    std::uint64_t historyWindows_ = 0;
    bool isScrollToBottom_ = true;
    bool isCurrentView_ = false;
    std::string headerImageUrl_;
    std::optional<std::size_t> longPressIndexPath_;
    std::vector<fnd::ObserverToken> observers_;
    std::shared_ptr<ChatTitleBar> titleBar_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<EVTableExtendLoadView> refresh_;
    std::shared_ptr<ChatToolBar> chatToolBar_;
    std::unique_ptr<ChatMessageActions> actions_;
    std::unique_ptr<ChatComposer> composer_;
};
