/*
 * Sends a praise for one work and applies the reply to the list's records. praise blocks touches
 * on the praise view it was given and sends the work's id; the outcome must then reach finished or
 * failed, since both lift that block. Only a result of 1 raises a count.
 */
#include "dubbing/YCPraiseSender.h"

#include "core/request/RequestManager.h"
#include "dubbing/YCPraiseView.h"
#include "platform/ui/Hint.h"

namespace {

// Accepts a number or a text such as "7"; missing, unreadable or overflowing values give 0.
long long countOf(const nlohmann::json& value)
{
    if (value.is_number())
        return value.get<long long>();
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

}  // namespace

void YCPraiseSender::praise(const ui::UserInfo& userInfo, const YCVoiceModel& model)
{
    const auto found = userInfo.find("praiseView");
    // The pointer form of any_cast gives null for another type instead of throwing, so the value
    // must be stored as exactly YCPraiseView*.
    auto* const* view = found == userInfo.end() ? nullptr : std::any_cast<YCPraiseView*>(&found->second);
    if (view && *view) {
        praiseView_ = (*view)->shared_from_this();
        (*view)->setUserInteractionEnabled(false);
    }
    // The work's id travels as user data so the reply finds the work again.
    const std::string id = YCVoiceModel::numberText(model.voiceID);
    RequestManager::sharedRequestManager()->ifHasPraiseTodayForPhone({{"dubbingRecoedId", id}}, RequestObject(id));
}

void YCPraiseSender::enable()
{
    // The view is held weakly, so a card that is gone by the time of the reply is simply passed
    // over.
    if (auto view = praiseView_.lock())
        view->setUserInteractionEnabled(true);
    praiseView_.reset();
}

void YCPraiseSender::finished(const RequestObject& result, const RequestObject& userData,
                              std::vector<YCVoiceModel>& records, const std::string& refusal, const Shower& show,
                              const std::string& otherwise)
{
    // Comes first so that every return below leaves the praise view usable.
    enable();
    const nlohmann::json* reply = result.json();
    const long long code = reply && reply->is_object() ? countOf(reply->value("result", nlohmann::json())) : 0;
    if (code != 1) {
        // Code 2 gets the refusal text; other codes, including the 0 of an unreadable reply, get
        // the other text unless it is empty.
        ui::Hint::show(code != 2 && !otherwise.empty() ? otherwise : refusal);
        return;
    }
    const std::string* id = userData.text();
    for (std::size_t row = 0; id && row < records.size(); ++row) {
        // The work is found by id and not by a remembered row, because the records may have
        // changed while the request was under way.
        if (YCVoiceModel::numberText(records[row].voiceID) != *id)
            continue;
        const long long count = countOf(records[row].praiseNum) + 1;
        // The record is raised before it is shown, for example from "7" to 8, so a card filled
        // from it later has the new count too.
        records[row].praiseNum = count;
        show(row, count);
        return;
    }
}

void YCPraiseSender::failed(const std::string& hint)
{
    enable();
    ui::Hint::show(hint);
}
