#include "messaging/NoticeRows.h"

#include "platform/services/ImClient.h"

#include <algorithm>

namespace {

std::string signedInUser() { return svc::ImClient::shared().loginUserName(); }

} // namespace

void NoticeRows::load()
{
    rows_.clear();
    const std::string user = signedInUser();
    if (!user.empty()) rows_ = NoticeStore::shared().load(user, kind_);
}

bool NoticeRows::add(NoticeRecord record)
{
    if (signedInUser().empty()) return false;
    auto known = std::find_if(rows_.begin(), rows_.end(), [&](const NoticeRecord& row) { return row.id == record.id; });
    if (known != rows_.end()) {
        if (record.time != 0 && known->time != record.time) {
            known->time = record.time;
            store(*known);
        }
        return false;
    }
    store(record);
    rows_.insert(rows_.begin(), std::move(record));
    return true;
}

void NoticeRows::put(NoticeRecord record)
{
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const NoticeRecord& row) { return row.id == record.id; }),
                rows_.end());
    store(record);
    rows_.insert(rows_.begin(), std::move(record));
}

bool NoticeRows::replace(NoticeRecord record)
{
    auto known = std::find_if(rows_.begin(), rows_.end(), [&](const NoticeRecord& row) { return row.id == record.id; });
    if (known == rows_.end()) return false;
    *known = std::move(record);
    store(*known);
    return true;
}

int NoticeRows::markAllRead()
{
    int changed = 0;
    for (auto& row : rows_) {
        if (row.isRead) continue;
        row.isRead = true;
        store(row);
        ++changed;
    }
    return changed;
}

void NoticeRows::remove(const std::string& id)
{
    if (id.empty()) return;
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const NoticeRecord& row) { return row.id == id; }),
                rows_.end());
    const std::string user = signedInUser();
    if (!user.empty()) NoticeStore::shared().remove(user, kind_, id);
}

const NoticeRecord* NoticeRows::find(const std::string& id) const
{
    auto at = std::find_if(rows_.begin(), rows_.end(), [&](const NoticeRecord& row) { return row.id == id; });
    return at == rows_.end() ? nullptr : &*at;
}

std::int64_t NoticeRows::unreadCount() const
{
    return std::count_if(rows_.begin(), rows_.end(), [](const NoticeRecord& row) { return !row.isRead; });
}

void NoticeRows::store(const NoticeRecord& record) const
{
    const std::string user = signedInUser();
    if (!user.empty()) NoticeStore::shared().save(user, kind_, record);
}
