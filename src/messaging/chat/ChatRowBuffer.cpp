#include "messaging/chat/ChatRowBuffer.h"

#include <iterator>
#include <utility>

bool ChatRowBuffer::add(std::vector<ChatRow> rows)
{
    if (rows.empty()) return false;
    std::lock_guard lock(mutex_);
    const bool wasEmpty = rows_.empty();
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return wasEmpty;
}

std::vector<ChatRow> ChatRowBuffer::take()
{
    std::lock_guard lock(mutex_);
    return std::exchange(rows_, {});
}
