#pragma once

#include "core/Result.h"
#include "exams/answers/YCResult.h"

#include <memory>
#include <string>

namespace exams {

// The two forms of a test's Result (type 5) that DataSource keeps: kept for an upload, and uploaded.
class TestResultRecord {
public:
    // Turns the kept `result` of a test whose upload the server accepted into the uploaded one: names and flag
    // from the test's record as the player holds it (not read back from the archive, so a failed archive write
    // does not lose them), score id and score from the reply; it no longer names its paper or zip.
    static void markUploaded(Result& result, const YCResult& record, const std::string& examType,
                             const std::string& scoreId, double score);
    // A test kept for a later upload from the hub.
    static std::shared_ptr<Result> keptForLater(const std::string& bookName, const std::string& paperName,
                                                const std::string& examType, const std::string& examId,
                                                const std::string& zipName);
};

} // namespace exams
