/*
 * Keeps the school picked at login in the user defaults, as a title and an index for each level.
 * store and from use the same key tables, so a saved choice reads back level by level.
 */
#include "shell/LoginChoice.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// Both tables are indexed by level and must keep the same order with kLevels entries; level 0, the
// province, decides in stored() whether a choice exists.
constexpr const char* kTitleKeys[] = {"province", "city", "school", "district"};
constexpr const char* kIndexKeys[] = {"provinceIndex", "cityIndex", "schoolIndex", "districtIndex"};

} // namespace

std::optional<LoginChoice> LoginChoice::stored()
{
    const LoginChoice choice = from(fnd::UserDefaults::standard()->value(kKey).asDictionary());
    if (choice.titles[0].empty()) return std::nullopt;
    return choice;
}

LoginChoice LoginChoice::from(const fnd::ArchiveDictionary& dictionary)
{
    // A missing key yields a default value instead of failing.
    const auto entry = [&](const char* key) {
        const auto found = dictionary.find(key);
        return found == dictionary.end() ? fnd::ArchiveValue() : found->second;
    };
    LoginChoice choice;
    for (std::size_t level = 0; level < kLevels; ++level) {
        choice.titles[level] = entry(kTitleKeys[level]).toString();
        choice.indices[level] = static_cast<int>(entry(kIndexKeys[level]).toInt());
    }
    return choice;
}

void LoginChoice::store() const
{
    fnd::ArchiveDictionary dictionary;
    for (std::size_t level = 0; level < kLevels; ++level) {
        dictionary[kTitleKeys[level]] = titles[level];
        // Indices are saved as text, and from() turns them back with toInt.
        dictionary[kIndexKeys[level]] = std::to_string(indices[level]);
    }
    auto defaults = fnd::UserDefaults::standard();
    defaults->setValue(kKey, dictionary);
    defaults->synchronize();
}
