/*
 * Holds the constant facts that `RequestManager` needs to address a request: the action name
 * written into the envelope, and the choice between central and school server. The names come from
 * a static map and the server choice from a switch, and the two are independent of each other.
 * Nothing here changes after the map is built, so a new request type needs an entry in the map,
 * and also a case in the switch if the central server answers it.
 */
#include "core/request/RequestCatalogue.h"

#include "core/request/RequestType.h"

#include <map>

namespace {

// Action names by request type. These strings go to the server as they stand, so they must not be
// tidied to match the constants: kRequestTypeGetHomework is sent as "getHomeWorks4Pay" and
// kRequestTypeLogin as "parloraLogin". Names are not unique either. kRequestTypeSaveInviteResult
// and kRequestTypeGetInviteResult both send "getInviteResult", so a type cannot be recovered from
// its name.
const std::map<int, const char*>& actionNames()
{
    // Built on first use and then shared by later calls. The pointers refer to string literals and
    // never dangle.
    static const std::map<int, const char*> names = {
        {kRequestTypeGetBooksByDomain, "getBooksByDomain"},
        {kRequestTypeGetExamBookList, "getExamBookList"},
        {kRequestTypeGetExamList, "getExamList"},
        {kRequestTypeSubmitAnswer, "submitAnswer"},
        {kRequestTypeGetBookType, "getBookType"},
        {kRequestTypeGetBookListByTypes, "getBookListByTypes"},
        {kRequestTypeGetLessonsByBookIdByOrder, "getLessonsByBookIdByOrder"},
        {kRequestTypeGetLastVersion, "getLastVersion"},
        {kRequestTypeRegister, "register"},
        {kRequestTypeGenUniqueMac, "genUniqueMac"},
        {kRequestTypeDownloadEncryptedById, "downloadEncryptedById"},
        {kRequestTypeBoundPhoneNum, "boundPhoneNum"},
        {kRequestTypeGetRecommend, "getRecommend"},
        {kRequestTypeGetHomework, "getHomeWorks4Pay"},
        {kRequestTypeGetOtherHomeWorks, "getOtherHomeWorks"},
        {kRequestTypeGetCardExam, "getCardExam"},
        {kRequestTypeSubmitCardAnswer, "submitCardAnswer"},
        {kRequestTypeDownloadImg, "downloadImg"},
        {kRequestTypeRecordScore, "recordScore"},
        {kRequestTypeListenScore2, "listenScore2"},
        {kRequestTypeGetBindRecord, "getBindRecord"},
        {kRequestTypeReBind, "reBind"},
        {kRequestTypeGetDomainsByDistrict, "getDomainsByDistrict"},
        {kRequestTypeGetCities, "getCities"},
        {kRequestTypeGetDistrictByCity, "getDistrictByCity"},
        {kRequestTypeLogin, "parloraLogin"},
        {kRequestTypeGetFeedbackOfPatriarch, "getFeedbackOfPatriarch"},
        {kRequestTypeGetPersonWordMess, "getPersonWordMess"},
        {kRequestTypeGetWordLists, "getWordLists"},
        {kRequestTypeGetStudyWordsMess, "getStudyWordsMess"},
        {kRequestTypeGetGameWordsMess, "getGameWordsMess"},
        {kRequestTypeGetWordRankingMess, "getWordRankingMess"},
        {kRequestTypeGetPractiseMess, "getPractiseMess"},
        {kRequestTypeGetErrorWordsMess, "getErrorWordsMess"},
        {kRequestTypeGetWrongWordsMess, "getWrongWordsMess"},
        {kRequestTypeGetFinishGameResult, "getFinishGameResult"},
        {kRequestTypeGetAddNotepadResult, "getAddNotepadResult"},
        {kRequestTypeGetNotepadWordMess, "getNotepadWordMess"},
        {kRequestTypeGetMyFrindsMess, "getMyFrindsMess"},
        {kRequestTypeGetSaveChallengeResult, "getSaveChallengeResult"},
        {kRequestTypeGetReviewWordResult, "getReviewWordResult"},
        {kRequestTypeSaveInviteResult, "getInviteResult"},
        {kRequestTypeGetTargetScore, "getTargetScore"},
        {kRequestTypeQuickRegister, "quickRegister"},
        {kRequestTypePersonalMsg, "personalMsg"},
        {kRequestTypeMoodSpit, "moodSpit"},
        {kRequestTypeShowClassesAndTeachers, "showClassesAndTeachers"},
        {kRequestTypeAddFriend, "addFriend"},
        {kRequestTypeShowMyFriends, "showMyFriends"},
        {kRequestTypeSendFlowers, "sendFlowers"},
        {kRequestTypeDelFriend, "delFriend"},
        {kRequestTypeGetInviteResult, "getInviteResult"},
        {kRequestTypeFindPersonByKey, "findPersonByKey"},
        {kRequestTypeGetExamYCList, "getExamList"},
        {kRequestTypeGetExamYCBookList, "getExamBookList"},
        {kRequestTypeGetExamUrl, "getExamUrl"},
        {kRequestTypeGetHomeworkScore, "getHomeworkScore"},
        {kRequestTypeDubbingDsListHistoryForPhone, "dubbingDsListHistoryForPhone"},
        {kRequestTypeDubbingDsListMonthForPhone, "dubbingDsListMonthForPhone"},
        {kRequestTypeDsListNewestPageForPhone, "dsListNewestPageForPhone"},
        {kRequestTypeDubbingDsListBestForPhone, "dubbingDsListBestForPhone"},
        {kRequestTypeQueryHisVoiceForPhone, "queryHisVoiceForPhone"},
        {kRequestTypeQuerySameVoiceForPhone, "querySameVoiceForPhone"},
        {kRequestTypeSaveReplyMessageForPhone, "saveReplyMessageForPhone"},
        {kRequestTypeSaveCommentsForPhone, "saveCommentsForPhone"},
        {kRequestTypeDeleteDubbingMessageForPhone, "deleteDubbingMessageForPhone"},
        {kRequestTypeGetReplaytoMessageForPhone, "getReplaytoMessageForPhone"},
        {kRequestTypeGetDubbingRecordMessageForPhone, "getDubbingRecordMessageForPhone"},
        {kRequestTypeIfHasPraiseTodayForPhone, "ifHasPraiseTodayForPhone"},
        {kRequestTypeFindDubbingRecordForPhone, "findDubbingRecordForPhone"},
        {kRequestTypeDubbingShareForPhone, "dubbingShareForPhone"},
        {kRequestTypeFindAllShareFriendForPhone, "findAllShareFriendForPhone"},
        {kRequestTypeDubbingTranscodingForPhone, "dubbingTranscodingForPhone"},
        {kRequestTypeGetParentsPhoneByAlias, "getParentsPhoneByAlias"},
        {kRequestTypeSendSmsVerifyCode, "sendSmsVerifyCode"},
        {kRequestTypeResetPassword, "resetPassword"},
        {kRequestTypeModifyPassword, "modifyPassword"},
        {kRequestTypeBindParentsPhone, "bindParentsPhone"},
    };
    return names;
}

}  // namespace

// A missing entry comes back as nullopt and not as an empty string, so the caller can tell the two
// apart and decide for itself. `sendRequest` goes on with an empty action in that case. It does
// not ask for a name for kRequestTypeMultiScore, which has no entry here and takes
// `kMultiScoreAction` instead.
std::optional<std::string> RequestCatalogue::actionName(int type)
{
    auto found = actionNames().find(type);
    if (found == actionNames().end())
        return std::nullopt;
    // Copied into a string, so the caller does not depend on the table.
    return std::string(found->second);
}

// Used by `addressFor` to pick the base address. For the types listed here the address ignores a
// school passed with the request, although the envelope still carries that school's domain code.
bool RequestCatalogue::isCentral(int type)
{
    switch (type) {
    case kRequestTypeGetLastVersion:
    case kRequestTypeGenUniqueMac:
    // This type is fetched as a file, but its address is built like that of an enveloped request,
    // so it needs its place in this list.
    case kRequestTypeDownloadEncryptedById:
    case kRequestTypeGetBindRecord:
    case kRequestTypeGetDomainsByDistrict:
    case kRequestTypeGetCities:
    case kRequestTypeGetDistrictByCity:
        return true;
    // Everything else goes to the school server, including numbers that no request uses. A central
    // type left out of the list would therefore be sent to the school without any error here.
    default:
        return false;
    }
}
