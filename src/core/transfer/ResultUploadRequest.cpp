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
    const std::string score = std::to_string(static_cast<std::int64_t>(std::trunc(result.totalScore)));
    RequestParameters list;
    if (result.resultType == Result::Dictation) {
        list.text(account.domainId).text(account.userName).text(account.passWord).number(account.userId)
            .formatted(score).number(result.bookIndexID).number(result.lessonId).number(result.totalChar)
            .number(result.good).number(result.bad).formatted(date);
        return {kRequestTypeListenScore2, list.list()};
    }
    if (result.resultType != Result::FollowRead) {
        list.text(account.domainId).number(account.userId).formatted("3").number(result.bookIndexID)
            .number(result.lessonId).number(result.homeworkId).text(result.examAnswer);
        return {kRequestTypeSubmitAnswer, list.list()};
    }
    list.text(account.domainId).text(account.userName).text(account.passWord).number(account.userId)
        .formatted(score).number(result.bookIndexID).number(result.lessonId).number(result.totalSyllable())
        .number(result.good).number(result.general()).number(result.bad).formatted(date).formatted(score)
        .formatted(modeCode(result.readMode));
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
