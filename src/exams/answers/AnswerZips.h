#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace exams {

// The answer zips that timed tests leave in Documents ("<domain>_<user>_<yyyyMMddHHmmss>.zip", as
// AnswerLines::nameOfZip writes them) until their upload is accepted.
class AnswerZips {
public:
    // True for a plain file name of that shape; paper packages ("<examId>.zip") and other files are not.
    static bool isAnswerZipName(const std::string& name);
    // At start-up: removes every answer zip of `documents` that no stored result names in `claimed`.
    static void removeUnclaimed(const std::filesystem::path& documents, const std::set<std::string>& claimed);
};

} // namespace exams
