/*
 * Runs the comment panel of a work: it pages comments in from the server, opens reply threads,
 * sends and deletes messages, and slides in and out of its parent. User actions become requests
 * tagged with a comment id, and the answers come back through requestTypeDidFinish, which uses
 * that id to find the row again in list_. list_ holds the data and paging state that the table,
 * the footer and the reloads read. The panel is a delegate of the shared request manager only
 * between show and hide, so it must be shown before it loads anything. Callers must make it
 * through create, because build needs a shared owner.
 */
#include "dubbing/YCFilmVoiceCommentView.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/HexColor.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCCommentCell.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/WeakAction.h"

namespace {

constexpr const char* kCommentId = "commentId";
constexpr const char* kReplyId = "replyId";

// A result without a JSON body becomes a null value, so the handlers can test it like any other
// malformed reply.
nlohmann::json replyOf(const RequestObject& result) { return result.json() ? *result.json() : nlohmann::json(); }

// Missing data, a missing key and a value that is not a string all give an empty string.
// deletionAnswered relies on this: an empty reply id tells it that a whole comment was deleted.
std::string userDataText(const RequestObject& userData, const char* key)
{
    const nlohmann::json* data = userData.json();
    return data && data->is_object() && data->contains(key) && (*data)[key].is_string() ? (*data)[key].get<std::string>()
                                                                                         : std::string();
}

AppInfo& appInfo() { return *DataSource::sharedDataSource()->appInfo(); }

// Tests a range, so it relies on the comment request types being numbered without a gap, with the
// saved reply lowest and the page query highest. A type added between them counts as a comment
// type too.
bool isCommentType(int type)
{
    return type >= kRequestTypeSaveReplyMessageForPhone && type <= kRequestTypeGetDubbingRecordMessageForPhone;
}

}  // namespace

// build hands out weak and shared references to the panel, and shared_from_this works only once a
// shared_ptr owns the object. That is why the setup cannot move into the constructor.
std::shared_ptr<YCFilmVoiceCommentView> YCFilmVoiceCommentView::create(ui::Rect frame)
{
    auto panel = std::make_shared<YCFilmVoiceCommentView>(frame);
    panel->build();
    return panel;
}

YCFilmVoiceCommentView::YCFilmVoiceCommentView(ui::Rect frame) : ui::View(frame) {}

// Ends the two things that can outlive the panel: the input mode observer and a reload still
// waiting after a deletion. A task id of 0 means that nothing is waiting.
YCFilmVoiceCommentView::~YCFilmVoiceCommentView()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(inputMode_);
    if (pendingReload_)
        ui::mainclock::cancel(pendingReload_);
}

std::shared_ptr<YCFilmVoiceCommentView> YCFilmVoiceCommentView::self()
{
    return std::static_pointer_cast<YCFilmVoiceCommentView>(shared_from_this());
}

// Lays out the title bar and the table in their parked position, 1000 below the panel's top, and
// leaves the panel hidden. Clipping to the bounds keeps the parked parts from being drawn outside
// the panel while they slide.
void YCFilmVoiceCommentView::build()
{
    setName("commentView");
    setBackgroundColor(ui::Color::whiteColor());
    setClipsToBounds(true);
    const double w = bounds().width(), screen = ui::Device::current().screenSize().width;
    commentHeaderView_ = std::make_shared<ui::View>(ui::Rect{0, kParked, w, kTitleHeight});
    commentHeaderView_->setBackgroundColor(HexColor::colorWithHexString("eeeeee"));
    // The bar keeps its height on a tablet; its title is set in the tablet's type, as the rows are.
    auto title = YCGalleryViews::label(*commentHeaderView_, {12, 0, 120, kTitleHeight}, ui::KitTypeSizes::pick(16, 22),
                                       ui::Color::black());
    title->setText("评论");
    auto close = std::make_shared<ui::Button>(ui::Rect{w - 50, 0, 40, 40});
    close->setName("closeCommentButton");
    close->setImage(ui::Image::named("delete"));
    std::weak_ptr<YCFilmVoiceCommentView> weak = self();
    close->addTarget(ui::weakAction(self(), &YCFilmVoiceCommentView::closeBtn_Pressed), ui::TouchUpInside);
    commentHeaderView_->addSubview(close);
    addSubview(commentHeaderView_);

    // The table starts where the title bar ends, at 1000 + 40 = 1040 while parked, and is 40
    // shorter than the panel so that it fits exactly once slid up. slide repeats this arithmetic,
    // so change both together.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, kParked + kTitleHeight, w, bounds().height() - kTitleHeight});
    tableView_->setName("commentTableView");
    tableView_->separatorColor = ui::Color::clear();
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableView_->registerCell(YCCommentCell::kIdentifier, [] { return std::make_shared<YCCommentCell>(); });
    headView_ = std::make_shared<YCCommentHeadView>(screen);
    headView_->textView().setDelegate(self());
    tableView_->setTableHeaderView(headView_);
    addSubview(tableView_);
    // The footer is attached to tableView_, so this has to come after the table is made.
    rebuildFooter();

    rules_.isZhHans = ui::Keyboard::shared().inputModePrimaryLanguage() == "emoji";
    inputMode_ = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::notifications::kTextInputModeDidChange, nullptr, [weak](const fnd::Notification&) {
            if (auto me = weak.lock())
                me->rules_.isZhHans = ui::Keyboard::shared().inputModePrimaryLanguage() == "emoji";
        });
    setHidden(true);
}

void YCFilmVoiceCommentView::raise(const std::string& name, ui::UserInfo userInfo) { routerEvent(name, userInfo); }

// ---- showing

void YCFilmVoiceCommentView::slide(double titleTop)
{
    commentHeaderView_->setFrame({0, titleTop, bounds().width(), kTitleHeight});
    tableView_->setFrame({0, titleTop + kTitleHeight, bounds().width(), bounds().height() - kTitleHeight});
}

void YCFilmVoiceCommentView::show()
{
    // Registers before loading, so that the panel is already a delegate when the first page is
    // answered.
    RequestManager::sharedRequestManager()->addDelegate(self());
    shown_ = true;
    // firstLoad_ is cleared only by a page that arrives with result 1. After a failed load the
    // next show asks again, while a loaded list is shown as it stands until letCommentReload is
    // called.
    if (firstLoad_)
        loadMessageData();
    tableView_->setContentOffset({0, 0});
    setHidden(false);
    ui::ViewAnimator::shared().animate(0.2, [this] { slide(0); });
}

// Stops listening at once but hides the view only after the 0.2 second slide, so the movement
// stays visible.
void YCFilmVoiceCommentView::hide()
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    shown_ = false;
    ui::Keyboard::endEditing(*this, true);
    std::weak_ptr<YCFilmVoiceCommentView> weak = self();
    ui::ViewAnimator::shared().animate(0.2, [this] { slide(kParked); }, [weak](bool) {
        // The panel may be shown again before the slide out has ended. Checking shown_ keeps this
        // late completion from hiding a panel that is open again.
        if (auto me = weak.lock(); me && !me->shown_)
            me->setHidden(true);
    });
}

void YCFilmVoiceCommentView::closeBtn_Pressed()
{
    // The owner is told before the panel starts to close and before the draft in the field is
    // cleared.
    raise(kRouterEventCommentViewWillHide);
    hide();
    headView_->setText("");
}

// ---- loading

void YCFilmVoiceCommentView::loadMessageData()
{
    list_.page = 1;
    if (!isDeleteMessage_)
        raise(kRouterEventSendRequest);
    requestPage();
}

void YCFilmVoiceCommentView::loadMoreMessageData()
{
    raise(kRouterEventSendRequest);
    // The page number moves on before the answer is known, since requestPage reads it from list_.
    // When the request fails, requestTypeDidFailWithError reports it to list_ through pageFailed.
    ++list_.page;
    requestPage();
}

void YCFilmVoiceCommentView::requestPage()
{
    RequestManager::sharedRequestManager()->getDubbingRecordMessageForPhone(
        {{"dubbingRecoedId", id_}, {"page", std::to_string(list_.page)},
         {"pageSize", std::to_string(YCCommentList::kPageSize)}});
}

// The comment id travels twice: as the parameter the server searches by, and as user data that
// comes back with the answer so that repliesArrived can find the thread.
void YCFilmVoiceCommentView::loadReplayMessageData(const std::string& commentId)
{
    raise(kRouterEventSendRequest);
    RequestManager::sharedRequestManager()->getReplaytoMessageForPhone({{"parentId", commentId}},
                                                                       nlohmann::json{{kCommentId, commentId}});
}

// Builds a new footer from the current state of list_ instead of changing the old one, so it must
// run after list_ has been updated. The button is centred: on a screen 400 wide it sits at x =
// (400 - 240) / 2 = 80 and y = (80 - 40) / 2 = 20.
void YCFilmVoiceCommentView::rebuildFooter()
{
    const double w = ui::Device::current().screenSize().width;
    footerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, kFooterHeight});
    footerButton_ = std::make_shared<ui::Button>(ui::Rect{(w - 240) / 2, (kFooterHeight - 40) / 2, 240, 40});
    footerButton_->setName("moreCommentsButton");
    footerButton_->setTitle(list_.noMoreCommentData ? "没有更多了" : "更多评论");
    footerButton_->setEnabled(!list_.noMoreCommentData);
    footerButton_->setTitleColor(ui::Color::white(1.0 / 3));
    footerButton_->layer().borderWidth = 1;
    footerButton_->layer().borderColor = ui::Color::white(2.0 / 3);
    footerButton_->addTarget(ui::weakAction(self(), &YCFilmVoiceCommentView::loadMoreMessageData), ui::TouchUpInside);
    // With no comments the table shows its placeholder row, and a button for more would make no
    // sense under it.
    footerButton_->setHidden(list_.dataArray.empty() || list_.isBtnHidden);
    footerView_->addSubview(footerButton_);
    tableView_->setTableFooterView(footerView_);
}

// Reloads one section with animation where that is possible. An index outside the table, such as
// -1, or an empty list falls back to a full reload.
void YCFilmVoiceCommentView::reloadSection(int section)
{
    if (section >= 0 && section < tableView_->numberOfSections() && !list_.dataArray.empty())
        tableView_->reloadSections({section}, ui::TableViewRowAnimation::Automatic);
    else
        tableView_->reloadData();
}

// ---- rows

std::shared_ptr<ui::TableViewCell> YCFilmVoiceCommentView::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    YCDubbingRecordMessageModel* model = list_.record(path);
    if (!model) {
        auto empty = std::make_shared<ui::TableViewCell>();
        empty->textLabel().setText("暂无评论");
        empty->textLabel().setTextAlignment(ui::TextAlignment::Center);
        return empty;
    }
    auto cell = std::static_pointer_cast<YCCommentCell>(table.dequeueReusableCell(YCCommentCell::kIdentifier, path));
    // Cells are reused, so the path, the delegate and the reply flag are set again for each row.
    // They are set before the content is filled in.
    cell->indexPath = path;
    cell->delegate = std::static_pointer_cast<YCCommentCellDelegate>(self());
    cell->isSubComment = path.row > 0;
    cell->setContentWithDataModel(*model, appInfo().userId);
    return cell;
}

// Must choose between record and placeholder by the same test as cellForRow, or a row would get
// the height of the other kind.
std::optional<double> YCFilmVoiceCommentView::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const YCDubbingRecordMessageModel* model = list_.record(path);
    return model ? YCCommentCell::heightForCell(*model, path.row > 0) : YCCommentCell::kEmptyRowHeight;
}

// Keeps the open state in the comment's record, not in the cell, so it survives cell reuse.
// Replies are fetched only when the thread opens with none loaded; closing and reopening a loaded
// thread sends nothing.
void YCFilmVoiceCommentView::commentCellOpen(YCCommentCell&, bool open, ui::IndexPath path)
{
    YCDubbingRecordMessageModel* comment = list_.record({path.section, 0});
    if (!comment)
        return;
    comment->isOpen = open;
    if (open && comment->messageArray.empty())
        loadReplayMessageData(comment->idText());
    // Reloads right away without waiting for the replies. repliesArrived reloads the section once
    // more when they come.
    reloadSection(path.section);
}

// Sends no request; it tells the owner which comment's thread is meant. For a path with row 2 the
// event carries the comment as "model" and the tapped reply as "displayModel"; for row 0 it
// carries "model" alone.
void YCFilmVoiceCommentView::commentCellReply(YCCommentCell&, ui::IndexPath path)
{
    const YCDubbingRecordMessageModel* comment = list_.record({path.section, 0});
    const YCDubbingRecordMessageModel* shown = list_.record(path);
    if (!comment || !shown)
        return;
    ui::UserInfo info{{"model", *comment}};
    if (path.row > 0)
        info["displayModel"] = *shown;
    raise(kRouterEventReplayMessage, info);
    // A new comment half typed in the head's field is dropped once a reply is started.
    if (!textView().text().empty())
        headView_->setText("");
}

void YCFilmVoiceCommentView::commentCellDelete(YCCommentCell&, ui::IndexPath path)
{
    const YCDubbingRecordMessageModel* comment = list_.record({path.section, 0});
    const YCDubbingRecordMessageModel* target = list_.record(path);
    if (!comment || !target)
        return;
    const bool reply = path.row > 0;
    // The server is sent only the id of the message to delete. These ids are for deletionAnswered:
    // the comment id names the section, and a reply id is added only when a single reply goes.
    nlohmann::json userData{{kCommentId, comment->idText()}};
    if (reply)
        userData[kReplyId] = target->idText();
    raise(kRouterEventSendRequest, {{"dubbingMessage", std::string(reply ? "1" : "0")}});
    RequestManager::sharedRequestManager()->deleteDubbingMessageForPhone({{"messageId", target->idText()}}, userData);
}

// ---- writing

void YCFilmVoiceCommentView::saveComments(const std::string& text, const YCVoiceDetailModel& work)
{
    const AppInfo& info = appInfo();
    RequestManager::sharedRequestManager()->saveCommentsForPhone(
        {{"content", YCDubbingRecordMessageModel::sentContent(text)},
         {"senderId", std::to_string(info.userId)},
         {"senderName", info.userName},
         {"dubbingUserId", YCVoiceModel::numberText(work.dubbingUserId)},
         {"dubbingRecoedId", YCVoiceModel::numberText(work.Id)},
         {"messageId", "-1"},
         {"cname", work.cname}});
}

// The receiver and the work are both taken from `comment`, so the caller decides who is answered
// by the record it passes. The comment id in the user data lets replySaved reopen that thread.
void YCFilmVoiceCommentView::saveMessage(const std::string& text, const YCDubbingRecordMessageModel& comment,
                                         const std::string& cname)
{
    const AppInfo& info = appInfo();
    RequestManager::sharedRequestManager()->saveReplyMessageForPhone(
        {{"content", YCDubbingRecordMessageModel::sentContent(text)},
         {"senderId", std::to_string(info.userId)},
         {"senderName", info.userName},
         {"receiverId", YCVoiceModel::numberText(comment.senderId)},
         {"dubbingRecoedId", YCVoiceModel::numberText(comment.dubbingRecoedId)},
         {"messageId", comment.idText()},
         {"cname", cname},
         {"receiverName", comment.senderName},
         {"messageType", "-1"}},
        nlohmann::json{{kCommentId, comment.idText()}});
}

// ---- the comment field

bool YCFilmVoiceCommentView::textViewShouldBeginEditing(ui::TextView& view)
{
    rules_.beginEditing(view.text());
    raise(kRouterEventTextViewShouldBeginEditing);
    return true;
}

bool YCFilmVoiceCommentView::textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text)
{
    // rules_ decides whether the edit is allowed. The placeholder is refreshed before the owner's
    // block runs, so the block finds the head up to date.
    return rules_.shouldChange(view, range, text, [this](const std::string& typed) {
        headView_->refreshPlaceholder();
        if (shouldReturnBlock)
            shouldReturnBlock(typed);
    });
}

void YCFilmVoiceCommentView::textViewDidChange(ui::TextView& view)
{
    // rules_ goes first, so the placeholder, the height and the owner's block all work with the
    // text as the rules left it.
    rules_.didChange(view);
    headView_->refreshPlaceholder();
    fieldChangedHeight();
    if (didChangeBlock)
        didChangeBlock(view.text());
}

// Tells the owner only when fitField reports a change, which spares the table a new header on each
// typed character. The header is set again before the owner hears of the change.
void YCFilmVoiceCommentView::fieldChangedHeight()
{
    const auto d = static_cast<float>(headView_->fitField());
    if (d == 0)
        return;
    tableView_->setTableHeaderView(headView_);
    if (shouldChangedHeightBlock)
        shouldChangedHeightBlock(d);
}

// ---- replies

void YCFilmVoiceCommentView::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    const nlohmann::json reply = replyOf(result);
    switch (type) {
    case kRequestTypeGetDubbingRecordMessageForPhone: pageArrived(reply); break;
    case kRequestTypeGetReplaytoMessageForPhone: repliesArrived(reply, userData); break;
    case kRequestTypeDeleteDubbingMessageForPhone: deletionAnswered(reply, userData); break;
    case kRequestTypeSaveReplyMessageForPhone: replySaved(reply, userData); break;
    case kRequestTypeSaveCommentsForPhone: commentSaved(reply); break;
    default: break;
    }
}

void YCFilmVoiceCommentView::pageArrived(const nlohmann::json& reply)
{
    // A refused page leaves the list, the footer and firstLoad_ as they were, and only the table
    // is redrawn.
    if (YCGalleryViews::resultOf(reply) == 1) {
        firstLoad_ = false;
        // The JSON library's value() throws on anything but an object, hence the test before it.
        list_.pageArrived(reply.is_object() ? reply.value("data", nlohmann::json()) : nlohmann::json());
        isDeleteMessage_ = false;
        rebuildFooter();
    }
    tableView_->reloadData();
}

void YCFilmVoiceCommentView::repliesArrived(const nlohmann::json& reply, const RequestObject& userData)
{
    const std::string id = userDataText(userData, kCommentId);
    int section = -1;
    // The comment may have left the list while its replies were on the way; the answer is then
    // dropped. Otherwise the lookup also gives the section to reload, as an index kept from the
    // request could have shifted.
    if (!list_.comment(id, &section))
        return;
    if (YCGalleryViews::resultOf(reply) == 1)
        list_.repliesArrived(id, reply.value("data", nlohmann::json()));
    reloadSection(section);
}

void YCFilmVoiceCommentView::deletionAnswered(const nlohmann::json& reply, const RequestObject& userData)
{
    // The server's refusal keeps the row; a reply without "result" deletes.
    if (reply.is_object() && reply.contains("result") && YCGalleryViews::resultOf(reply) != 1)
        return;
    const std::string replyId = userDataText(userData, kReplyId);
    bool found = false;
    const int section = list_.removed(userDataText(userData, kCommentId), replyId, &found);
    if (!found)
        return;
    if (!replyId.empty()) {
        // Removing a reply changes one section only. Removing a comment shifts the sections after
        // it, so that path reloads the whole table.
        reloadSection(section);
        return;
    }
    tableView_->reloadData();
    rebuildFooter();
    // Makes the coming loadMessageData quiet. A page that arrives with result 1 or a failed
    // comment request clears the flag again.
    isDeleteMessage_ = true;
    // A second deletion restarts the wait, so quick deletions share one reload: with answers at 0
    // and 0.1 seconds, the list is fetched once, at 0.3.
    if (pendingReload_)
        ui::mainclock::cancel(pendingReload_);
    std::weak_ptr<YCFilmVoiceCommentView> weak = self();
    pendingReload_ = ui::mainclock::after(kDeleteReloadDelay, [weak] {
        if (auto me = weak.lock()) {
            // Cleared first, so that neither the destructor nor a later deletion cancels a task
            // that has already run.
            me->pendingReload_ = 0;
            me->loadMessageData();
        }
    });
}

void YCFilmVoiceCommentView::replySaved(const nlohmann::json& reply, const RequestObject& userData)
{
    if (YCGalleryViews::resultOf(reply) != 1)
        return;
    const std::string id = userDataText(userData, kCommentId);
    YCDubbingRecordMessageModel* comment = list_.comment(id);
    if (!comment)
        return;
    // The new reply is not added locally. The thread is marked open and its replies are fetched
    // again, so what appears is the server's list.
    comment->replayto = true;
    comment->isOpen = true;
    loadReplayMessageData(id);
}

void YCFilmVoiceCommentView::commentSaved(const nlohmann::json& reply)
{
    if (YCGalleryViews::resultOf(reply) != 1)
        return;
    // Clears the field after the server has accepted the comment, so a refused one stays there for
    // another try. The height is then fitted again by hand for the emptied field.
    ui::Keyboard::endEditing(*headView_, true);
    headView_->setText("");
    fieldChangedHeight();
    list_.page = 1;
    loadMessageData();
}

void YCFilmVoiceCommentView::requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject&)
{
    // Failures of other requests reach this delegate too, and must not touch the deletion flag or
    // the paging state.
    if (!isCommentType(type))
        return;
    isDeleteMessage_ = false;
    const std::string reason = error ? error->message : std::string();
    if (type == kRequestTypeGetDubbingRecordMessageForPhone)
        list_.pageFailed();
    else if (type == kRequestTypeSaveReplyMessageForPhone)
        fnd::Log::info("gallery", "保存回复消息 : " + reason);
    else if (type == kRequestTypeSaveCommentsForPhone)
        fnd::Log::info("gallery", "保存发表的评论 : " + reason);
    else if (type == kRequestTypeGetReplaytoMessageForPhone)
        fnd::Log::info("gallery", "查询回复二级消息 : " + reason);
}
