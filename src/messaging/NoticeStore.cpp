#include "messaging/NoticeStore.h"

namespace {

std::shared_ptr<NoticeStore>& installed()
{
    static std::shared_ptr<NoticeStore> store = std::make_shared<NoticeStore>();
    return store;
}

} // namespace

std::vector<NoticeRecord> NoticeStore::load(const std::string&, Kind) { return {}; }
void NoticeStore::save(const std::string&, Kind, const NoticeRecord&) {}
void NoticeStore::remove(const std::string&, Kind, const std::string&) {}

NoticeStore& NoticeStore::shared() { return *installed(); }

void NoticeStore::setShared(std::shared_ptr<NoticeStore> store)
{
    installed() = store ? std::move(store) : std::make_shared<NoticeStore>();
}
