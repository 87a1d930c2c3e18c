#pragma once

#include "platform/services/ShareService.h"

#include <functional>

namespace services {

// Sharing on the desktop: the settings are kept, WeChat is not installed (its targets stay hidden)
// and no URL comes back from another application. There is no timeline to post to: a timeline post copies
// its link (through the link copier, which the core points at the general pasteboard), appends {link, text,
// time} as one line to Documents/shares.jsonl and answers that the link was copied (without a copier, that
// nothing was posted).
class DesktopShareService : public ShareService {
public:
    void setAppKey(const std::string& appKey) override { appKey_ = appKey; }
    void setCompletionNoticeHidden(bool hidden, int position) override;
    void registerWeChatTarget(const WeChatTarget& target) override { weChatTarget_ = target; }
    void setWeChatTargetsHidden(bool hidden) override { weChatTargetsHidden_ = hidden; }
    bool isWeChatInstalled() const override { return false; }
    void registerWeChatApp(const std::string& appId) override { weChatAppId_ = appId; }
    bool handleOpenURL(const std::string&) override { return false; }
    void setTimelineLink(const std::string& url) override { timelineLink_ = url; }
    void postToTimeline(const std::string& text, const std::string& picture, const void* presenter,
                        PostCompletion completion) override;

    // Where a posted link is copied to; the views' pasteboard lives above this library.
    using LinkCopier = std::function<void(const std::string& link)>;
    static void setLinkCopier(LinkCopier copier);

    bool hasAppKey() const { return !appKey_.empty(); }
    bool weChatTargetsHidden() const { return weChatTargetsHidden_; }

private:
    std::string appKey_;
    bool completionNoticeHidden_ = false;
    int completionNoticePosition_ = 0;
    WeChatTarget weChatTarget_;
    bool weChatTargetsHidden_ = false;
    std::string weChatAppId_;
    std::string timelineLink_;
};

}  // namespace services
