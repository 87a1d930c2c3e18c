/*
 * Stands in for the share service by turning calls into lines of text in one list, so a test can
 * compare both their order and their arguments. Answers come from public fields that a test sets
 * beforehand. Nothing is sent anywhere.
 */
#pragma once

#include "platform/services/ShareService.h"

#include <string>
#include <vector>

namespace services {

// A share service that keeps its calls in order, for tests; `takesUrls` decides what handleOpenURL answers.
class RecordingShareService : public ShareService {
public:
    void setAppKey(const std::string& appKey) override { calls.push_back("appKey " + appKey); }
    void setCompletionNoticeHidden(bool hidden, int position) override
    {
        // Hidden at position 2 is kept as "notice hidden 2".
        calls.push_back("notice " + std::string(hidden ? "hidden " : "shown ") + std::to_string(position));
    }
    void registerWeChatTarget(const WeChatTarget& target) override
    {
        calls.push_back("weChatTarget " + target.appId + " " + target.appSecret + " " + target.redirectUrl);
    }
    void setWeChatTargetsHidden(bool hidden) override { calls.push_back(hidden ? "weChat hidden" : "weChat shown"); }
    // Answers a fixed false and leaves no entry in the list.
    bool isWeChatInstalled() const override { return false; }
    void registerWeChatApp(const std::string& appId) override { calls.push_back("weChatApp " + appId); }
    bool handleOpenURL(const std::string& url) override
    {
        calls.push_back("url " + url);
        return takesUrls;
    }

    void setTimelineLink(const std::string& url) override { calls.push_back("timelineLink " + url); }
    // Answers every post with `postOutcome` at once.
    void postToTimeline(const std::string& text, const std::string& picture, const void*,
                        PostCompletion completion) override
    {
        calls.push_back("timeline " + text + " | " + picture);
        // Runs before the post returns, with the call already recorded, so a completion that looks
        // at the list finds its own post there. An empty completion is skipped.
        if (completion) completion(postOutcome);
    }

    std::vector<std::string> calls;
    bool takesUrls = false;
    PostOutcome postOutcome = PostOutcome::Posted;
};

}  // namespace services
