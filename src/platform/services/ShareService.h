#pragma once

#include <functional>
#include <memory>
#include <string>

namespace services {

// The share service and the WeChat messaging service behind it: the application's key, the WeChat
// target, and the URLs other applications hand back after a share. The installed implementation is
// process-wide; the desktop one (the default) keeps the settings, has no WeChat and handles no URL.
// Main thread only.
class ShareService {
public:
    struct WeChatTarget {
        std::string appId;
        std::string appSecret;
        std::string redirectUrl;
    };

    virtual ~ShareService() = default;

    virtual void setAppKey(const std::string& appKey) = 0;
    // Whether the service's own completion notice shows, and where.
    virtual void setCompletionNoticeHidden(bool hidden, int position) = 0;
    // WeChat as a share target (chat session, timeline, favourites).
    virtual void registerWeChatTarget(const WeChatTarget& target) = 0;
    virtual void setWeChatTargetsHidden(bool hidden) = 0;
    virtual bool isWeChatInstalled() const = 0;
    // Registers the application with the WeChat messaging service itself.
    virtual void registerWeChatApp(const std::string& appId) = 0;
    // A URL handed back by another application: true when the share service took it.
    virtual bool handleOpenURL(const std::string& url) = 0;

    // How a post ended: posted to the timeline; only its link copied for the pupil to paste (a service without
    // a timeline); or nothing posted.
    enum class PostOutcome { Posted, LinkCopied, NotPosted };
    // Posting to the WeChat timeline: the link the next post carries, then the post itself with a text and a
    // picture (a picture name or file), shown over `presenter` (the screen posting, may be null). The
    // completion runs on the main loop with how the post ended.
    using PostCompletion = std::function<void(PostOutcome outcome)>;
    virtual void setTimelineLink(const std::string& url) = 0;
    virtual void postToTimeline(const std::string& text, const std::string& picture, const void* presenter,
                                PostCompletion completion) = 0;

    // The installed implementation (the desktop one until another is installed).
    static ShareService& current();
    // Installs `service` (null puts the desktop one back) and returns the one it replaces.
    static std::shared_ptr<ShareService> install(std::shared_ptr<ShareService> service);
};

}  // namespace services
