#pragma once

#include "dubbing/YCDubbingRecordMessageModel.h"
#include "platform/ui/IndexPath.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// The comments of the panel as pages arrive, with their threads: one section per comment, its row 0 the
// comment and, while open, one row per reply. Replies and deletions name their comment by id, so they land on
// it wherever reloads have put it, and are dropped when it is gone.
class YCCommentList {
public:
    static constexpr int kPageSize = 6;

    std::vector<YCDubbingRecordMessageModel> dataArray;
    // The page the last comment request asked for.
    int page = 1;
    bool noMoreCommentData = false;
    bool isBtnHidden = false;

    int numberOfSections() const { return dataArray.empty() ? 1 : static_cast<int>(dataArray.size()); }
    int numberOfRows(int section) const;
    // The record of a row: the comment for row 0, reply row - 1 after it; null for none.
    YCDubbingRecordMessageModel* record(ui::IndexPath path);
    // The comment with `id` and its section, or null.
    YCDubbingRecordMessageModel* comment(const std::string& id, int* section = nullptr);

    // A page of 84 arrived with "result" 1: the first page replaces the list, later ones are appended.
    void pageArrived(const nlohmann::json& data);
    // A failed page: the counter goes back (never below 1).
    void pageFailed();
    // The replies of 83 for the comment `id`: it opens with them. False when the comment is gone.
    bool repliesArrived(const std::string& id, const nlohmann::json& data);
    // A deletion was answered: the reply `replyId` of the comment `id` (the comment itself when replyId is
    // empty) goes. Returns the comment's section for a reply, or -1 (a comment removed, or nothing found).
    int removed(const std::string& id, const std::string& replyId, bool* found);
};
