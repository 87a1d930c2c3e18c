/*
 * Turns a result into a request type and an ordered parameter list, chosen by the result's kind.
 * The values carry no names, so their position gives them meaning and the order of the calls must
 * not change.
 */
#include "core/transfer/ResultUploadRequest.h"

#include "core/AppInfo.h"
#include "core/Result.h"
#include "core/request/RequestParameters.h"
#include "core/request/RequestType.h"
#include "core/transfer/FileUploader.h"

#include <cmath>
#include <cstdint>

ResultUploadRequest ResultUploadRequest::forResult(const Result& result, const AppInfo& account)
{
    const std::string date = result.resultDate() ? FileUploader::dateText(*result.resultDate()) : std::string();
    // The fraction is cut off, not rounded: 87.9 is sent as "87".
    const std::string score = std::to_string(static_cast<std::int64_t>(std::trunc(result.totalScore)));
    RequestParameters list;
    if (result.resultType == Result::Dictation) {
        list.account(account.domainId).account(account.userName).account(account.passWord).number(account.userId)
            .text(score).number(result.bookIndexID).number(result.lessonId).number(result.totalChar)
            .number(result.good).number(result.bad).text(date);
        return {kRequestTypeListenScore2, list.list()};
    }
    // Follow-read is handled last, so each kind that is neither dictation nor follow-read lands
    // here; its list carries the answer text but no score or date.
    if (result.resultType != Result::FollowRead) {
        list.account(account.domainId).number(account.userId).text("3").number(result.bookIndexID)
            .number(result.lessonId).number(result.homeworkId).text(result.examAnswer);
        return {kRequestTypeSubmitAnswer, list.list()};
    }
    // The score goes in twice, as the fifth and again as the thirteenth value.
    list.account(account.domainId).account(account.userName).account(account.passWord).number(account.userId)
        .text(score).number(result.bookIndexID).number(result.lessonId).number(result.totalSyllable())
        .number(result.good).number(result.general()).number(result.bad).text(date).text(score)
        .text(modeCode(result.readMode));
    return {kRequestTypeMultiScore, list.list()};
}

std::string ResultUploadRequest::modeCode(std::int64_t readMode)
{
    switch (readMode) {
    case 1: return "11";
    case 2: return "12";
    case 3: return "9";
    case 7: return "13";
    default: return "-1";
    }
}
