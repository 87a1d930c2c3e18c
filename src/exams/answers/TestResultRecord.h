#pragma once

#include "core/Result.h"
#include "exams/answers/YCResult.h"

#include <memory>
#include <string>

namespace exams {

// The two forms of a test's Result (type 5) that DataSource keeps.
class TestResultRecord {
public:
    // After an accepted upload: names and flag from the test's record as the player holds it (not read back
    // from the archive, so a failed archive write does not lose them), score id and score from the reply.
    static std::shared_ptr<Result> uploaded(const YCResult& record, const std::string& examType,
                                            const std::string& scoreId, double score);
    // A test kept for a later upload from the hub.
    static std::shared_ptr<Result> keptForLater(const std::string& bookName, const std::string& paperName,
                                                const std::string& examType, const std::string& examId,
                                                const std::string& zipName);
};

} // namespace exams
