/*
 * Recognises answer zips by name alone and clears a folder of those that the caller's set does not
 * list.
 */
#include "exams/answers/AnswerZips.h"

#include "platform/foundation/Log.h"

#include <regex>

namespace exams {

namespace fs = std::filesystem;

bool AnswerZips::isAnswerZipName(const std::string& name)
{
    // The whole name must match. The greedy first part lets a domain contain underscores, while
    // "12.zip" fails for want of the user and time parts.
    static const std::regex shape(R"(.+_-?[0-9]+_[0-9]{14}\.zip)");
    return std::regex_match(name, shape);
}

void AnswerZips::removeUnclaimed(const fs::path& documents, const std::set<std::string>& claimed)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(documents, ec)) {
        const std::string name = entry.path().filename().string();
        if (!isAnswerZipName(name) || claimed.count(name) || !entry.is_regular_file(ec)) continue;
        std::error_code ignored;
        fs::remove(entry.path(), ignored);
        fnd::Log::info("AnswerZips", "removed the unclaimed " + name);
    }
}

} // namespace exams
