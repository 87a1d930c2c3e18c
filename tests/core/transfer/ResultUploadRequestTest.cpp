/*
 * Checks how a finished result is turned into a request type and an ordered list of text
 * parameters. The fixture supplies an account, a fixed clock and a result with distinct numbers,
 * so a swapped position shows up. Each test sets the result's kind and compares what forResult()
 * builds; nothing is sent.
 */
#include "core/AppInfo.h"
#include "core/Result.h"
#include "core/request/RequestType.h"
#include "core/support/AppEnvironment.h"
#include "core/transfer/ResultUploadRequest.h"
#include "platform/foundation/Calendar.h"

#include <gtest/gtest.h>

namespace result_upload_request_test {

class ResultUploadRequestTest : public ::testing::Test {
protected:
    ResultUploadRequestTest()
    {
        account.domainId = "dom7";
        account.userName = "pupil";
        account.passWord = "pw";
        account.userId = 42;
        fnd::DateComponents parts;
        parts.year = 2015;
        parts.month = 3;
        parts.day = 5;
        parts.hour = 9;
        parts.minute = 7;
        parts.second = 3;
        // Has to precede saveResultData() in the tests, since the expected date text is this
        // moment.
        environment.clock().setNow(fnd::Calendar::date(parts)->secondsSince1970);
        result.bookIndexID = 8;
        result.lessonId = 81;
        result.totalChar = 30;
        result.good = 5;
        result.bad = 1;
        result.homeworkId = 600;
    }

    AppEnvironment environment;
    AppInfo account;
    Result result;
};

TEST_F(ResultUploadRequestTest, FollowReadScoreGoesAsMultiScoreWithFourteenParameters)
{
    result.resultType = Result::FollowRead;
    result.readMode = 2;
    result.saveResultData();
    // Set after saveResultData(), so the request is built from these values whatever the save does
    // to them.
    result.totalScore = 87.9;
    result.good = 5;
    result.bad = 1;
    const ResultUploadRequest request = ResultUploadRequest::forResult(result, account);
    EXPECT_EQ(request.type, kRequestTypeMultiScore);
    // The score 87.9 is cut to 87, not rounded to 88, and appears twice. The last value, 12, is
    // the mode code for readMode 2.
    const std::vector<std::string> expected = {
        "dom7", "pupil", "pw", "42", "87", "8", "81", std::to_string(result.totalSyllable()), "5",
        std::to_string(result.general()), "1", "2015-03-05 09:07:03", "87", "12"};
    EXPECT_EQ(request.parameters, expected);
}

TEST_F(ResultUploadRequestTest, DictationAndOtherKinds)
{
    result.resultType = Result::Dictation;
    result.saveResultData();
    result.totalScore = 66.6;
    const ResultUploadRequest dictation = ResultUploadRequest::forResult(result, account);
    EXPECT_EQ(dictation.type, kRequestTypeListenScore2);
    // Eleven values: 66.6 is cut to 66, the total is totalChar, and the general count, second
    // score and mode code are left out.
    EXPECT_EQ(dictation.parameters, (std::vector<std::string>{"dom7", "pupil", "pw", "42", "66", "8", "81", "30", "5",
                                                              "1", "2015-03-05 09:07:03"}));
    // These kinds send the answer text unchanged and carry neither user name, password nor date.
    for (int kind : {Result::ListeningReport, Result::TimedTest}) {
        result.resultType = kind;
        result.examAnswer = "A#@#B";
        const ResultUploadRequest other = ResultUploadRequest::forResult(result, account);
        EXPECT_EQ(other.type, kRequestTypeSubmitAnswer);
        EXPECT_EQ(other.parameters, (std::vector<std::string>{"dom7", "42", "3", "8", "81", "600", "A#@#B"}));
    }
    // An empty answer keeps its place as a seventh, empty parameter, so the list does not become
    // shorter.
    result.examAnswer.clear();
    EXPECT_EQ(ResultUploadRequest::forResult(result, account).parameters,
              (std::vector<std::string>{"dom7", "42", "3", "8", "81", "600", ""}))
        << "an empty answer is a value of its own";
}

TEST_F(ResultUploadRequestTest, ModeCodes)
{
    // Modes 0 and 4 have no code of their own and fall back to -1.
    const std::vector<std::pair<std::int64_t, std::string>> table = {{1, "11"}, {2, "12"}, {3, "9"}, {7, "13"}, {0, "-1"}, {4, "-1"}};
    for (const auto& [mode, code] : table)
        EXPECT_EQ(ResultUploadRequest::modeCode(mode), code) << mode;
}

}  // namespace result_upload_request_test
