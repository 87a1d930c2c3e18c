/*
 * Keeps a small set of ids per user as a JSON array on disk. Adding an id reads the whole list,
 * appends to it and writes it all back, so the order of adding is kept.
 */
#include "exams/answers/FinishedHomeworkList.h"
#include "platform/foundation/StorageFolders.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace exams {

std::filesystem::path FinishedHomeworkList::path(const std::filesystem::path& caches, std::int64_t userId) {
    return caches / (std::to_string(userId) + ".plist");
}

bool FinishedHomeworkList::writeOtherIdToFile(const std::filesystem::path& caches, std::int64_t userId,
                                              const std::string& otherHomeworkId) {
    // The text "(null)" stands for no homework, so there is nothing to store and this counts as
    // success.
    if (otherHomeworkId == "(null)") return true;
    std::vector<std::string> ids = read(caches, userId);
    if (std::find(ids.begin(), ids.end(), otherHomeworkId) != ids.end()) return true;
    ids.push_back(otherHomeworkId);
    // The folder has to exist before the file can be written into it.
    fnd::StorageFolders::ensureFolder(caches);
    const bool written = fnd::AtomicFile::write(path(caches, userId), nlohmann::json(ids).dump());
    if (!written) fnd::Log::error("FinishedHomeworkList", "The finished-homework list could not be written");
    return written;
}

std::vector<std::string> FinishedHomeworkList::read(const std::filesystem::path& caches, std::int64_t userId) {
    const auto bytes = fnd::AtomicFile::read(path(caches, userId));
    if (!bytes) return {};
    // With exceptions switched off, malformed text gives a discarded value, which is not an array
    // and so reads as an empty list.
    const auto list = nlohmann::json::parse(*bytes, nullptr, false);
    std::vector<std::string> ids;
    if (!list.is_array()) return ids;
    for (const auto& id : list)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

} // namespace exams
