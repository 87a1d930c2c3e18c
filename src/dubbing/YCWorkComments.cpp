/*
 * Connects the comment panel and the reply bar with the page that hosts them: it sends texts,
 * starts replies and reacts to the outcome of the requests. Sending a comment locks its field
 * until finished or failed is called, so the page has to pass on both outcomes. attach must run
 * first, since the other methods use the panel and the bar without a check. The page's scroll view
 * is locked while the panel is open and released when it closes or the page goes away.
 */
#include "dubbing/YCWorkComments.h"

#include "core/ScreenHelpers.h"
#include "core/request/RequestType.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <any>

namespace {

constexpr const char* kLoadFailed = "数据加载失败，请检查网络";

// A hint 600 points above its usual place, kept below the title area.
void hintRaised(const std::string& text)
{
    // With a title area lower than 100 points, a hint at 700 moves to 100; one at 500 would land
    // at -100 and gets the title height instead.
    auto hint = ui::Hint::show(text);
    const ui::Rect frame = hint->frame();
    hint->setFrame({frame.minX(), std::max(YCGalleryViews::titleHeight(), frame.minY() - 600), frame.width(),
                    frame.height()});
}

template <class T>
const T* valueOf(const ui::UserInfo& info, const char* key)
{
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // a missing key and a wrong type look the same to the caller. The result points into the map
    // and lives no longer than it does.
    const auto found = info.find(key);
    return found == info.end() ? nullptr : std::any_cast<T>(&found->second);
}

int resultOf(const RequestObject& result) { return YCGalleryViews::resultOf(result.json() ? *result.json() : nlohmann::json()); }

}  // namespace

YCWorkComments::YCWorkComments(YCFilmVoiceDetailViews& views, Page page) : views_(views), page_(std::move(page)) {}

void YCWorkComments::attach(ui::View& root)
{
    const ui::Size screen = ui::Device::current().screenSize();
    // The panel starts at the counts row, below the film's picture and its name (220 points down on a phone),
    // and ends where the page's visible area does.
    const double top = views_.starRatingView->frame().minY();
    // The panel is a child of the scrolled content, so its height is what the visible area leaves
    // under its top: 568 points with a top of 220 give 348.
    commentView_ = YCFilmVoiceCommentView::create({0, top, screen.width, views_.scrollView->frame().height() - top});
    views_.contentView->addSubview(commentView_);
    commentView_->shouldReturnBlock = [this](const std::string& text) { sendComment(text); };
    // A positive d lowers the offset and a negative one raises it: at offset 100, a d of -20
    // scrolls to 120.
    commentView_->shouldChangedHeightBlock = [this](float d) {
        const ui::Point offset = views_.scrollView->contentOffset();
        views_.scrollView->setContentOffset({offset.x, offset.y - d});
    };
    // The bar covers the whole screen and hangs on the root view, so it does not scroll with the
    // page.
    messageInputView_ = YCInputView::create({{}, screen});
    root.addSubview(messageInputView_);
}

void YCWorkComments::workLoaded(const std::string& id)
{
    commentView_->setId(id);
    commentView_->letCommentReload();
}

void YCWorkComments::commentBtn_Pressed()
{
    // Back to the top before scrolling is locked: the panel was measured for offset 0 and would
    // otherwise stay partly out of place.
    views_.scrollView->setContentOffset({0, 0});
    commentView_->show();
    views_.scrollView->scrollEnabled = false;
}

void YCWorkComments::pageWillDisappear()
{
    // A panel hidden with its page raises no close event: the page scrolls again when it comes back.
    if (commentView_->isShown())
        commentView_->hide();
    views_.scrollView->scrollEnabled = true;
}

bool YCWorkComments::handle(const std::string& name, const ui::UserInfo& userInfo)
{
    // Closing the panel undoes the lock set by commentBtn_Pressed, drops an unfinished reply and
    // reloads the work.
    if (name == kRouterEventCommentViewWillHide) {
        messageInputView_->textView().setText("");
        page_.reload();
        views_.scrollView->scrollEnabled = true;
    } else if (name == kRouterEventSendRequest) {
        // A missing flag counts as "0"; other strings mean true. The value is kept until the next
        // such event, because finished needs it when the delete reply arrives.
        const std::string* flag = valueOf<std::string>(userInfo, "dubbingMessage");
        isDubbingMessage_ = flag && *flag != "0";
        page_.showHud("加载中");
    } else if (name == kRouterEventReplayMessage) {
        startReply(userInfo);
    } else if (name == kRouterEventTextViewShouldBeginEditing) {
        avoidKeyboard();
    } else {
        return false;
    }
    return true;
}

void YCWorkComments::sendComment(const std::string& text)
{
    const YCVoiceDetailModel* work = page_.work();
    if (text.empty()) {
        ui::Keyboard::endEditing(commentView_->headView(), true);
        ui::Hint::show(kEmptyComment);
        return;
    }
    if (!work)
        return;
    page_.showHud("");
    // Locked until the reply or the failure comes back, so the text can't be changed or sent again
    // meanwhile.
    commentView_->setEditable(false);
    commentView_->saveComments(text, *work);
}

// True means that startReply keeps the draft. "回复@Li:hello" is cut at the first colon to "回复@Li",
// stripped to "Li" and compared with the name. Without a colon the whole text is compared.
bool YCWorkComments::shouldCleanTextField(const std::string& text, const std::string& name)
{
    std::string addressed = text.substr(0, text.find(':'));
    const std::string prefix = "回复@";
    // The search resumes at the same position, because erasing moves the rest of the text there; a
    // repeated prefix is removed as well.
    for (std::size_t at = addressed.find(prefix); at != std::string::npos; at = addressed.find(prefix, at))
        addressed.erase(at, prefix.size());
    return addressed == name;
}

void YCWorkComments::startReply(const ui::UserInfo& userInfo)
{
    const auto* comment = valueOf<YCDubbingRecordMessageModel>(userInfo, "model");
    if (!comment)
        return;
    // With a displayModel the user answers a reply, and its sender is addressed; otherwise it is
    // the comment's own sender. The message is saved under the comment in both cases.
    const auto* answered = valueOf<YCDubbingRecordMessageModel>(userInfo, "displayModel");
    const std::string name = answered ? answered->senderName : comment->senderName;
    const std::string prefix = ScreenHelpers::filled("回复@%@:", {name});
    ui::TextView& field = messageInputView_->textView();
    if (!shouldCleanTextField(field.text(), name))
        field.setText(prefix);
    const bool answersComment = answered == nullptr;
    // The comment is copied into the handler, since the event's data may be gone by the time the
    // user sends.
    messageInputView_->shouldReturnBlock = [this, model = *comment, prefix, answersComment](const std::string& text) {
        // Text equal to the prefix, such as "回复@Li:", means that nothing was typed after it, so it
        // is treated as empty.
        if (text == prefix) {
            messageInputView_->hide();
            ui::Hint::show(kEmptyComment);
            return;
        }
        const YCVoiceDetailModel* work = page_.work();
        page_.showHud("");
        if (answersComment)
            messageInputView_->setEditable(false);
        commentView_->saveMessage(text, model, work ? work->cname : std::string());
    };
    messageInputView_->show();
}

void YCWorkComments::avoidKeyboard()
{
    // The field's frame is converted to content coordinates, which match the scroll offset. A
    // bottom edge at 500 on a screen of 568 with a keyboard of 258 gives 500 - 310 = 190 points to
    // scroll; zero or less leaves the page alone.
    ui::TextView& field = commentView_->textView();
    const ui::Rect frame = field.superview()->convertRectTo(field.frame(), views_.contentView.get());
    // The keyboard's room: 258 points on a phone, none on the desktop.
    const double overlap = frame.maxY() - (ui::Device::current().screenSize().height - ui::Keyboard::shared().height());
    if (overlap > 0)
        views_.scrollView->setContentOffset({0, overlap});
}

void YCWorkComments::finished(int type, const RequestObject& result)
{
    switch (type) {
    case kRequestTypeSaveCommentsForPhone:
        // Unlocked before the result is looked at, so a refused comment can be sent again.
        commentView_->setEditable(true);
        if (resultOf(result) == 1) {
            ui::Hint::show("评论成功");
        } else {
            page_.hideHud();
            hintRaised(kLoadFailed);
        }
        break;
    case kRequestTypeSaveReplyMessageForPhone:
        messageInputView_->setEditable(true);
        if (resultOf(result) == 1) {
            // The text is cleared on success alone; after a refusal the bar stays open with the
            // draft in it.
            messageInputView_->textView().setText("");
            messageInputView_->hide();
        } else {
            page_.hideHud();
            hintRaised(kLoadFailed);
        }
        break;
    case kRequestTypeDeleteDubbingMessageForPhone: {
        const nlohmann::json* reply = result.json();
        // A refusal needs an object with a "result" other than 1. A reply without that field is
        // not taken as one.
        const bool refused = reply && reply->is_object() && reply->contains("result") && resultOf(result) != 1;
        if (refused)
            ui::Hint::show("删除失败");
        if (isDubbingMessage_ || refused)
            page_.hideHud();
        break;
    }
    case kRequestTypeGetReplaytoMessageForPhone:
    case kRequestTypeGetDubbingRecordMessageForPhone: page_.hideHud(); break;
    default: break;
    }
}

// Reopens the field that the failed send had locked and leaves its text in place for another try.
void YCWorkComments::failed(int type)
{
    switch (type) {
    case kRequestTypeSaveReplyMessageForPhone:
        messageInputView_->setEditable(true);
        hintRaised(kLoadFailed);
        break;
    case kRequestTypeSaveCommentsForPhone:
        commentView_->setEditable(true);
        hintRaised("评论失败，请检查网络");
        break;
    case kRequestTypeGetDubbingRecordMessageForPhone: ui::Hint::show(kLoadFailed); break;
    default: break;
    }
}
