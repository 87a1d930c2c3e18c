#pragma once

#include "core/request/RequestObject.h"
#include "dubbing/YCDubbingRecordMessageModel.h"
#include "dubbing/YCFilmVoiceCommentView.h"
#include "dubbing/YCFilmVoiceDetailViews.h"
#include "dubbing/YCInputView.h"
#include "dubbing/YCVoiceDetailModel.h"
#include "platform/ui/UserInfo.h"

#include <functional>
#include <memory>
#include <string>

// The work page's side of its comments: the comment panel below the work's header and the reply bar over the
// page, the comment button, the send handlers with their hints, replies started from the panel's rows, the
// keyboard avoidance of the comment field and the progress indicator of requests 80 to 84.
class YCWorkComments {
public:
    static constexpr const char* kEmptyComment = "不能发表空评论";

    // What the page lends: its progress indicator, its record and a reload of the work.
    struct Page {
        std::function<void(const std::string& text)> showHud;
        std::function<void()> hideHud;
        std::function<const YCVoiceDetailModel*()> work;
        std::function<void()> reload;
    };

    YCWorkComments(YCFilmVoiceDetailViews& views, Page page);

    // The panel at (0, t) of the content, t = 410 on tablets and 220 on phones, and the bar over `root`.
    void attach(ui::View& root);
    YCFilmVoiceCommentView& commentView() { return *commentView_; }
    YCInputView& messageInputView() { return *messageInputView_; }

    // A work was loaded: the panel shows its comments and reloads them when it opens next.
    void workLoaded(const std::string& id);
    void commentBtn_Pressed();
    // The panel's events; false for any other.
    bool handle(const std::string& name, const ui::UserInfo& userInfo);
    void finished(int type, const RequestObject& result);
    void failed(int type);
    void pageWillDisappear();

    // Whether the reply bar's text already addresses `name` ("回复@name:...").
    static bool shouldCleanTextField(const std::string& text, const std::string& name);

private:
    void sendComment(const std::string& text);
    void startReply(const ui::UserInfo& userInfo);
    void avoidKeyboard();

    YCFilmVoiceDetailViews& views_;
    Page page_;
    std::shared_ptr<YCFilmVoiceCommentView> commentView_;
    std::shared_ptr<YCInputView> messageInputView_;
    bool isDubbingMessage_ = false;
};
