#pragma once

#include <string>

// The share sheet of the settings screen: Sina Weibo through its web share page and e-mail as a mailto: link,
// both handed to the desktop's link opener. Text messages do not exist on a desktop, so they are not offered.
class ShareSheet {
public:
    static constexpr const char* kWeiboTitle = "新浪微博";
    static constexpr const char* kMailTitle = "邮件";

    static void present(const std::string& appKey, const std::string& text, const std::string& picture);
    // The links the two targets open.
    static std::string weiboLink(const std::string& appKey, const std::string& text, const std::string& picture);
    static std::string mailLink(const std::string& text);
};
