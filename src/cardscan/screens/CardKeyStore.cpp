/*
 * Keeps a single homework and answer key pair in the user defaults and decides which key belongs
 * to a homework. Saving archives the two objects separately under one defaults entry; loading
 * reverses that and accepts the pair only when both halves come back. The lookup tries the
 * caller's pair before the stored one.
 */
#include "cardscan/screens/CardKeyStore.h"

#include "core/request/CardAnswerInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr const char* kHomework = "pcHomeworkInfo";
constexpr const char* kKey = "cardAnswerInfo";

template <class T>
fnd::ArchiveValue archived(const T& object)
{
    // The object is copied into a shared pointer for archiving, so the caller's own stays
    // untouched.
    return fnd::ArchiveData{fnd::KeyedArchive::archivedData(fnd::ArchiveValue(std::make_shared<T>(object)))};
}

template <class T>
std::shared_ptr<T> unarchived(const fnd::ArchiveDictionary& entry, const char* name)
{
    const auto found = entry.find(name);
    if (found == entry.end()) return nullptr;
    // A value of another type gives null here instead of throwing, so it is treated like a missing
    // one.
    const auto* data = std::get_if<fnd::ArchiveData>(&found->second.storage());
    return data ? fnd::KeyedArchive::unarchiveObject<T>(data->bytes) : nullptr;
}

} // namespace

void CardKeyStore::save(const OtherHomeworkInfo& homework, const CardAnswerInfo& key)
{
    auto defaults = fnd::UserDefaults::standard();
    defaults->setValue(kDefaultsKey, fnd::ArchiveDictionary{{kHomework, archived(homework)}, {kKey, archived(key)}});
    defaults->synchronize();
}

std::optional<CardKeyStore::Entry> CardKeyStore::load()
{
    const fnd::ArchiveValue value = fnd::UserDefaults::standard()->value(kDefaultsKey);
    Entry entry{unarchived<OtherHomeworkInfo>(value.asDictionary(), kHomework),
                unarchived<CardAnswerInfo>(value.asDictionary(), kKey)};
    if (!entry.homework || !entry.key) return std::nullopt;
    return entry;
}

bool CardKeyStore::isKeyOf(const OtherHomeworkInfo& fetchedFor, const OtherHomeworkInfo& homework)
{
    return fetchedFor.examId == homework.examId && fetchedFor.otherId == homework.otherId;
}

std::shared_ptr<CardAnswerInfo> CardKeyStore::keyFor(const OtherHomeworkInfo& homework, const std::optional<Entry>& given)
{
    // Order decides: a matching given entry wins over the kept one. The list is built before the
    // loop starts, so the defaults are read even when the given entry matches.
    for (const std::optional<Entry>& entry : {given, load()})
        if (entry && entry->homework && entry->key && isKeyOf(*entry->homework, homework)) return entry->key;
    return nullptr;
}
