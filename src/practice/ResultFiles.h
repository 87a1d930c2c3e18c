#pragma once

#include <filesystem>
#include <vector>

class Result;

namespace practice {

// The files a stored result keeps on the device until they are sent: the recordings zip of a
// follow-read round (in the temporary folder, named by the result's date) and the answer zip of a
// postponed timed test (in the documents folder). They go with the result.
class ResultFiles {
public:
    static std::vector<std::filesystem::path> of(const Result& result);
    // Removes every file of the result; missing files are skipped.
    static void remove(const Result& result);
    // Removes the timed test's answer zip once the exam-score server accepted it.
    static void removeAnswerZip(const Result& result);

private:
    static std::vector<std::filesystem::path> answerZip(const Result& result);
};

}  // namespace practice
