/*
 * A locked queue of row batches: add fills the newest while it is open, take removes the oldest.
 */
#include "messaging/chat/ChatRowBuffer.h"

#include <iterator>
#include <utility>

bool ChatRowBuffer::add(std::vector<ChatRow> rows)
{
    if (rows.empty()) return false;
    std::lock_guard lock(mutex_);
    const bool opens = !open_;
    if (opens) batches_.emplace_back();
    open_ = true;
    auto& batch = batches_.back();
    batch.insert(batch.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    return opens;
}

void ChatRowBuffer::close()
{
    std::lock_guard lock(mutex_);
    open_ = false;
}

std::vector<ChatRow> ChatRowBuffer::take()
{
    std::lock_guard lock(mutex_);
    if (batches_.empty()) return {};
    auto batch = std::move(batches_.front());
    batches_.pop_front();
    // The open batch is always the last one, so once none is left add must start another.
    if (batches_.empty()) open_ = false;
    return batch;
}
