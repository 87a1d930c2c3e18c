#pragma once

#include "platform/ui/IndexPath.h"

class YCCommentCell;

// What a comment row asks of the list that shows it: delete its record, open or close a comment's thread,
// reply to its record.
class YCCommentCellDelegate {
public:
    virtual ~YCCommentCellDelegate() = default;
    virtual void commentCellDelete(YCCommentCell& cell, ui::IndexPath path) = 0;
    virtual void commentCellOpen(YCCommentCell& cell, bool open, ui::IndexPath path) = 0;
    virtual void commentCellReply(YCCommentCell& cell, ui::IndexPath path) = 0;
};
