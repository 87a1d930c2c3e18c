#pragma once

#include "platform/services/ShareService.h"

namespace services {

// Sharing on the desktop: the settings are kept, WeChat is not installed (its targets stay hidden)
// and no URL comes back from another application.
class DesktopShareService : public ShareService {
public:
    void setAppKey(const std::string& appKey) override { appKey_ = appKey; }
    void setCompletionNoticeHidden(bool hidden, int position) override;
    void registerWeChatTarget(const WeChatTarget& target) override { weChatTarget_ = target; }
    void setWeChatTargetsHidden(bool hidden) override { weChatTargetsHidden_ = hidden; }
    bool isWeChatInstalled() const override { return false; }
    void registerWeChatApp(const std::string& appId) override { weChatAppId_ = appId; }
    bool handleOpenURL(const std::string&) override { return false; }

    bool hasAppKey() const { return !appKey_.empty(); }
    bool weChatTargetsHidden() const { return weChatTargetsHidden_; }

private:
    std::string appKey_;
    bool completionNoticeHidden_ = false;
    int completionNoticePosition_ = 0;
    WeChatTarget weChatTarget_;
    bool weChatTargetsHidden_ = false;
    std::string weChatAppId_;
};

}  // namespace services
