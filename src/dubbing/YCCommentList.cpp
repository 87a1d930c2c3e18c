/*
 * Keeps the comments and their threads as plain data and answers the table's questions about
 * sections and rows from it. The caller sets page before a request, then reports the outcome
 * through pageArrived or pageFailed, which both rely on that value. Pointers from record and
 * comment point into the vectors, so they must not be kept across a call that adds or removes
 * records.
 */
#include "dubbing/YCCommentList.h"

#include <algorithm>

int YCCommentList::numberOfRows(int section) const
{
    // An empty list still reports one section, and this gives it one row; record returns null for
    // that row.
    if (section < 0 || section >= static_cast<int>(dataArray.size()))
        return 1;
    const YCDubbingRecordMessageModel& model = dataArray[static_cast<std::size_t>(section)];
    return 1 + (model.isOpen ? static_cast<int>(model.messageArray.size()) : 0);
}

YCDubbingRecordMessageModel* YCCommentList::record(ui::IndexPath path)
{
    if (path.section < 0 || path.section >= static_cast<int>(dataArray.size()) || path.row < 0)
        return nullptr;
    YCDubbingRecordMessageModel& model = dataArray[static_cast<std::size_t>(path.section)];
    if (path.row == 0)
        return &model;
    const auto reply = static_cast<std::size_t>(path.row - 1);
    return reply < model.messageArray.size() ? &model.messageArray[reply] : nullptr;
}

YCDubbingRecordMessageModel* YCCommentList::comment(const std::string& id, int* section)
{
    for (std::size_t i = 0; i < dataArray.size(); ++i) {
        if (dataArray[i].idText() != id)
            continue;
        if (section)
            *section = static_cast<int>(i);
        return &dataArray[i];
    }
    return nullptr;
}

void YCCommentList::pageArrived(const nlohmann::json& data)
{
    const nlohmann::json elements = data.is_array() ? data : nlohmann::json::array();
    // A short page means the end: 5 elements set the flag, while exactly 6 leave it clear until a
    // further page comes back short. Data that is no array counts as an empty page.
    noMoreCommentData = elements.size() < static_cast<std::size_t>(kPageSize);
    if (page == 1)
        dataArray.clear();
    for (const nlohmann::json& element : elements)
        dataArray.push_back(YCDubbingRecordMessageModel::initWithDic(element));
    isBtnHidden = dataArray.size() <= static_cast<std::size_t>(kPageSize - 1) && page == 1;
}

void YCCommentList::pageFailed() { page = std::max(1, page - 1); }

bool YCCommentList::repliesArrived(const std::string& id, const nlohmann::json& data)
{
    YCDubbingRecordMessageModel* model = comment(id);
    if (!model)
        return false;
    model->isOpen = true;
    // Cleared first, so loading a thread again replaces its replies instead of doubling them.
    model->messageArray.clear();
    if (data.is_array())
        for (const nlohmann::json& element : data)
            model->messageArray.push_back(YCDubbingRecordMessageModel::initWithDic(element));
    return true;
}

int YCCommentList::removed(const std::string& id, const std::string& replyId, bool* found)
{
    int section = -1;
    YCDubbingRecordMessageModel* model = comment(id, &section);
    *found = false;
    if (!model)
        return -1;
    if (replyId.empty()) {
        dataArray.erase(dataArray.begin() + section);
        isBtnHidden = dataArray.size() <= static_cast<std::size_t>(kPageSize - 1);
        *found = true;
        return -1;
    }
    auto& replies = model->messageArray;
    const auto it = std::find_if(replies.begin(), replies.end(), [&](const auto& r) { return r.idText() == replyId; });
    // The section is returned here too, with *found still false, so the caller must test found and
    // not the result.
    if (it == replies.end())
        return section;
    replies.erase(it);
    // With the last reply gone, the comment's row hides its thread button at the next fill.
    if (replies.empty())
        model->replayto = false;
    *found = true;
    return section;
}
