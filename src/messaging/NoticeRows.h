#pragma once

#include "messaging/NoticeRecord.h"

#include <cstdint>
#include <vector>

// The in-memory rows of a notice list: replaced from the store, added to without repeating a notice,
// counted, cleared.
class NoticeRows {
public:
    const std::vector<NoticeRecord>& rows() const { return rows_; }
    void replace(std::vector<NoticeRecord> rows) { rows_ = std::move(rows); }
    // Adds the record unless one with its id is there; returns whether it was added.
    bool add(NoticeRecord record);
    std::int64_t unreadCount() const;
    void clear() { rows_.clear(); }

private:
    std::vector<NoticeRecord> rows_;
};
