#pragma once

#include <optional>
#include <string>

class YCVoiceModel;

namespace ui {
class ViewController;
}

// Posting a work's share page to the WeChat timeline through `services::ShareService`. The link is the share
// page (configured as "servers.sharePage") with the work's id and the school's domain part.
class YCTimelineShare {
public:
    static constexpr const char* kShareText = "快来感受一下%@的配音吧！简直是原著重现，毫无违和感！";

    // The school base without its scheme and without one final "/"; nothing when no host is left.
    static std::optional<std::string> domainPart(const std::string& schoolUrl);
    static std::optional<std::string> link(const std::string& reid, const std::string& schoolUrl);
    // Posts `text` and `picture` with the work's link, `presenter` posting; "分享成功" when it was posted,
    // "链接已复制" when the service only copied the link, "分享失败" (and no post) when the school address
    // gives no link.
    static void share(const std::string& reid, const std::string& text, const std::string& picture,
                      const ui::ViewController* presenter);
    // A list row's work: the dubber's name in the text, the large cover when the row's cover has loaded, else
    // the application picture "Icon".
    static void shareWork(const YCVoiceModel& work, bool coverLoaded, const ui::ViewController* presenter);
};
