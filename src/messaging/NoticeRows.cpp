#include "messaging/NoticeRows.h"

#include <algorithm>

bool NoticeRows::add(NoticeRecord record)
{
    const bool known = std::any_of(rows_.begin(), rows_.end(), [&](const NoticeRecord& row) { return row.id == record.id; });
    if (known) return false;
    rows_.push_back(std::move(record));
    return true;
}

std::int64_t NoticeRows::unreadCount() const
{
    return std::count_if(rows_.begin(), rows_.end(), [](const NoticeRecord& row) { return !row.isRead; });
}
