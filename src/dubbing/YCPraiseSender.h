#pragma once

#include "core/request/RequestObject.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/UserInfo.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <vector>

class YCPraiseView;

// Praise of a work, written once for the gallery's screens: the praise event switches the control off and
// sends request 85 with the work's id as user data; the reply raises the count of the record with that id
// wherever it stands now (or of none) and asks the screen to show it; the control comes back on either way.
class YCPraiseSender {
public:
    // Shows a counted praise: the record's row (or nothing when the page holds no list) and its new count.
    using Shower = std::function<void(std::optional<std::size_t> row, long long count)>;

    // The praise event's user info; `model` is the record praised.
    void praise(const ui::UserInfo& userInfo, const YCVoiceModel& model);
    // Reply and failure of request 85. `refusal` is the hint of a praise not counted; `otherwise`, when given,
    // replaces it for results other than 2 (already praised today).
    void finished(const RequestObject& result, const RequestObject& userData, std::vector<YCVoiceModel>& records,
                  const std::string& refusal, const Shower& show, const std::string& otherwise = {});
    void failed(const std::string& hint = "网络异常，点赞失败");

private:
    void enable();

    std::weak_ptr<ui::View> praiseView_;
};
