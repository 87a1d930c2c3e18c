/*
 * Keeps the offset, the end mark and the records of a paged list, and turns JSON replies into
 * them. sendRequest marks a request as under way and sends the current offset; the owner then
 * calls requestEnded, without which later sends are refused, and hands the reply to accept.
 * refresh and loadMore only move the offset, so a sendRequest has to follow them.
 */
#include "dubbing/YCWorksSlices.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/ScreenHelpers.h"
#include "dubbing/YCFilmVoiceDetailVC.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/IndexPath.h"

namespace {

// The code may come as a number or as text: 0 and "0" both match an expected 0, while a missing
// "result" matches nothing.
bool resultIs(const nlohmann::json& reply, int expected)
{
    if (!reply.is_object() || !reply.contains("result"))
        return false;
    const nlohmann::json& result = reply["result"];
    if (result.is_number())
        return result.get<int>() == expected;
    return result.is_string() && result.get<std::string>() == std::to_string(expected);
}

}  // namespace

std::string YCWorksSlices::title() const
{
    if (worksType == 1)
        return ScreenHelpers::filled("%@的配音作品", {voiceModel.userName});
    return "\"" + voiceModel.cname + "\"的配音作品";
}

int YCWorksSlices::requestType() const
{
    return worksType == 1 ? kRequestTypeQueryHisVoiceForPhone : kRequestTypeQuerySameVoiceForPhone;
}

const char* YCWorksSlices::emptyHint() const
{
    return worksType == 1 ? "暂时没有他的配音数据" : "暂时没有相同的配音数据";
}

bool YCWorksSlices::sendRequest()
{
    if (requestIsProcessing_)
        return false;
    requestIsProcessing_ = true;
    // The offset counts works, not pages: the third slice is sent as 12.
    const std::string offset = std::to_string(pageNumber_);
    const std::string dubber = YCVoiceModel::numberText(voiceModel.dubbingUserId);
    auto manager = RequestManager::sharedRequestManager();
    if (worksType == 1)
        manager->queryHisVoiceForPhone({{"dubbingUserId", dubber}, {"limtNum", offset}});
    else
        manager->querySameVoiceForPhone({{"dubbingInfoId", YCVoiceModel::numberText(voiceModel.dubbingInfoId)},
                                         {"limtNum", offset},
                                         {"dubbingUserId", dubber}});
    return true;
}

void YCWorksSlices::refresh()
{
    // The old records stay until accept receives the new first slice, so the list still has rows
    // while loading.
    pageNumber_ = 0;
    thereIsMore_ = true;
}

bool YCWorksSlices::loadMore()
{
    if (!thereIsMore_)
        return false;
    pageNumber_ += kSlice;
    return true;
}

YCWorksSlices::Outcome YCWorksSlices::accept(const nlohmann::json& reply)
{
    Outcome outcome;
    outcome.failed = resultIs(reply, 0);
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_array())
        return outcome;
    const nlohmann::json& data = reply["data"];
    outcome.hasData = true;
    // A first slice of 3 works leaves thereIsMore_ set, but a later slice of 3 clears it. A later
    // slice of exactly 6 leaves it set, and the empty slice after it ends the list.
    if (pageNumber_ == 0) {
        dataArray_.clear();
        outcome.empty = data.empty();
    } else if (data.size() < static_cast<std::size_t>(kSlice)) {
        thereIsMore_ = false;
    }
    for (const nlohmann::json& element : data)
        dataArray_.push_back(YCVoiceModel::initWithDic(element));
    return outcome;
}

const YCVoiceModel* YCWorksSlices::recordAt(const ui::UserInfo& userInfo) const
{
    const auto found = userInfo.find("indexPath");
    // The pointer form of any_cast gives null for a value of another type instead of throwing.
    const auto* path = found == userInfo.end() ? nullptr : std::any_cast<ui::IndexPath>(&found->second);
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= dataArray_.size())
        return nullptr;
    return &dataArray_[static_cast<std::size_t>(path->row)];
}

void YCWorksSlices::postSelection(const YCVoiceModel& record)
{
    fnd::NotificationCenter::defaultCenter().post(YCFilmVoiceDetailVC::kSelectNotification, nullptr,
                                                  {{"id", record.voiceID}});
}
