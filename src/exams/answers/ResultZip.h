#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace exams {

// The result zip of a test in Documents: "answer.txt", "examResult.txt", then each converted recording
// under its entry name (in the table's key order).
class ResultZip {
public:
    // Entry name -> converted file.
    using Recordings = std::map<std::string, std::filesystem::path>;

    // Writes Documents/<zipName>; false when the zip could not be written and closed.
    static bool make(const std::filesystem::path& documents, const std::string& zipName, const Recordings& recordings);
};

} // namespace exams
