/*
 * Fills a timed test's Result in its two states. keptForLater makes a new one that names its exam
 * and zip with the upload flag off; markUploaded rewrites an existing one with the score and saves
 * it.
 */
#include "exams/answers/TestResultRecord.h"

namespace exams {
void TestResultRecord::markUploaded(Result& result, const YCResult& record, const std::string& examType,
                                    const std::string& scoreId, double score) {
    result.resultType = Result::TimedTest;
    result.bookName = record.testName;
    result.lessonName = record.paperName;
    result.testExamType = examType;
    // The flag follows the record, so the caller must set uploadType to kUploaded before this
    // call.
    result.isResultUpload = record.uploadType == YCResult::kUploaded;
    result.ycscoreId = scoreId;
    result.totalScore = score;
    result.examId.clear();
    result.testExamZipPath.clear();
    // Saving comes last so that it sees all the fields set above.
    result.saveResultData();
}

std::shared_ptr<Result> TestResultRecord::keptForLater(const std::string& bookName, const std::string& paperName,
                                                       const std::string& examType, const std::string& examId,
                                                       const std::string& zipName) {
    auto result = std::make_shared<Result>();
    result->resultType = Result::TimedTest;
    result->bookName = bookName;
    result->lessonName = paperName;
    result->testExamType = examType;
    result->examId = examId;
    result->isResultUpload = false;
    result->testExamZipPath = zipName;
    // Nothing is saved here, unlike in markUploaded; storing the result is left to the caller.
    return result;
}

} // namespace exams
