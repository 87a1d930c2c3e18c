#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace exams {

// The website homework a pupil finished with a test: Caches/<userId>.plist, a JSON array of id texts,
// replaced atomically.
class FinishedHomeworkList {
public:
    static std::filesystem::path path(const std::filesystem::path& caches, std::int64_t userId);
    // Adds the id unless it is "(null)" or already listed (writeOtherIdToFile); false when it could not be
    // written.
    static bool writeOtherIdToFile(const std::filesystem::path& caches, std::int64_t userId,
                                   const std::string& otherHomeworkId);
    // The listed ids; empty when there is no list or it cannot be read.
    static std::vector<std::string> read(const std::filesystem::path& caches, std::int64_t userId);
};

} // namespace exams
