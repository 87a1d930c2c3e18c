// The senders of RequestManager: one per request type, each with its parameters in the order
// the servers expect.
#include "core/request/RequestManager.h"

#include "core/LoginTokens.h"

#include "core/AppInfo.h"
#include "core/Book.h"
#include "core/BookListCategoryParameter.h"
#include "core/BookListParameter.h"
#include "core/Lesson.h"
#include "core/LoginTokens.h"
#include "core/MoreApplicationInfo.h"
#include "core/QuickLoginParam.h"
#include "core/Result.h"
#include "core/Student.h"
#include "core/request/OtherHomeworkInfo.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/StudyGameResult.h"
#include "core/transfer/LocalImageAsynLoader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/foundation/UserDefaults.h"

#include <sys/utsname.h>

namespace {

using P = RequestParameters;

// The machine field of uname holds the hardware identifier. When the call fails the result is an
// empty string, not an error, so getRegister still goes out.
std::string deviceModel()
{
    utsname name{};
    return uname(&name) == 0 ? std::string(name.machine) : std::string();
}

// Works on its own copy of the text, so the caller's string stays as it was. `from` must not be
// empty: an empty pattern matches at every position, and the loop would not end while `to` has
// characters.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again. With "1'2'3" and "@@@" the first hit is at 1, the text becomes
    // "1@@@2'3", the search goes on at 4, hits at 5 and leaves "1@@@2@@@3".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Books and lessons -------------------------------------------------------------------------

void RequestManager::getBookList(const std::shared_ptr<BookListParameter>& parameter)
{
    const AppInfo& info = appInfo();
    // Nothing of the parameter is put into the request's own entries, which are the account's. It
    // travels as user data, and a null parameter still sends the request.
    sendRequest(kRequestTypeGetBooksByDomain, P().account(info.domainId).account(info.userName).account(info.passWord).list(), parameter);
}

void RequestManager::getExamList(std::int64_t examType)
{
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeGetExamBookList, P().account(info.domainId).number(info.userId).number(examType).list());
}

// The exam type goes before the book id, the reverse of the method's arguments. Both are plain
// integers, so a swap would compile and go unnoticed.
void RequestManager::getExamLessonList(std::int64_t bookId, std::int64_t examType)
{
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeGetExamList,
                P().account(info.domainId).number(info.userId).number(examType).number(bookId).list());
}

// The request has no entries, so the book in the user data is all that tells one picture request
// from another.
void RequestManager::downLoadBookImage(const std::shared_ptr<Book>& book)
{
    sendRequest(kRequestTypeDownLoadBookImage, {}, book);
}

void RequestManager::getBookListCategory()
{
    sendRequest(kRequestTypeGetBookType, {});
}

void RequestManager::getBookListWithCategory(const std::shared_ptr<BookListCategoryParameter>& parameter)
{
    // A null parameter ends the call silently: no request is sent and no delegate hears of an
    // outcome.
    if (!parameter)
        return;
    sendRequest(kRequestTypeGetBookListByTypes,
                P().number(parameter->categoryID).number(parameter->pageIndex).number(parameter->pageLength).list(),
                parameter);
}

void RequestManager::getBookInfo(const std::shared_ptr<Book>& book)
{
    // The book's index id is needed for the last entry, so a null book is dropped here without any
    // report to the delegates.
    if (!book)
        return;
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeGetLessonsByBookIdByOrder,
                P().account(info.domainId).account(info.userName).account(info.passWord).number(book->bookIndexID).list(), book);
}

void RequestManager::downloadLessonPackage(const std::shared_ptr<Lesson>& lesson)
{
    if (!lesson)
        return;
    // Status and progress are reset before the request is sent. Done afterwards, the reset could
    // overwrite what the sending itself had already set on the same shared lesson.
    lesson->status = Lesson::kStatusDownloading;
    lesson->downloadProgress = 0;
    sendRequest(kRequestTypeDownloadEncryptedById, P().number(lesson->lessonId).list(), lesson);
}

void RequestManager::downloadLog2Zip(const std::shared_ptr<Lesson>& lesson)
{
    // Unlike the two other lesson downloads, this one leaves the lesson's status and progress
    // alone, so a package download shown on the same lesson is not disturbed.
    if (lesson)
        sendRequest(kRequestTypeDownloadLog2Zip, {}, lesson);
}

void RequestManager::downloadExamMP3(const std::shared_ptr<Lesson>& lesson)
{
    if (!lesson)
        return;
    lesson->status = Lesson::kStatusDownloading;
    lesson->downloadProgress = 0;
    // The lesson's id is not sent as an entry as it is for the package. The lesson reaches the
    // request as user data alone.
    sendRequest(kRequestTypeDownloadExamMP3, {}, lesson);
}

void RequestManager::downloadAppImage(const std::shared_ptr<MoreApplicationInfo>& info)
{
    // A missing info is reported as a failure here, where the lesson downloads ignore a null
    // argument. The delegates get a null error and empty user data, so a handler must not rely on
    // either being filled.
    if (!info) {
        requestFinishWithError(nullptr, kRequestTypeDownloadImg, {});
        return;
    }
    // The disk is tried first, and when the loader takes the job no request is sent. The loader
    // gets a weak pointer, which does not keep the manager alive and which is empty unless a
    // shared_ptr owns the manager. Nothing here holds the loader after this statement.
    if (std::make_shared<LocalImageAsynLoader>(info, weak_from_this())->startIfOnDisk(parserQueue_))
        return;
    sendRequest(kRequestTypeDownloadImg, P().text(info->imagePath).list(), info);
}

// Account, device and school directory ------------------------------------------------------

void RequestManager::getNewVersion()
{
    sendRequest(kRequestTypeGetLastVersion, P().account(appInfo().domainId).list());
}

void RequestManager::getRegister()
{
    // System name and version are joined without a separator into one entry, so "Linux" and "5.4"
    // go as "Linux5.4". The device model and the app version follow as entries of their own.
    sendRequest(kRequestTypeRegister, P()
                                          .text(fnd::DeviceInfo::systemName() + fnd::DeviceInfo::systemVersion())
                                          .text(deviceModel())
                                          .text(appInfo().localAppVersion)
                                          .list());
}

void RequestManager::genMacAddress()
{
    sendRequest(kRequestTypeGenUniqueMac, {"I"});
}

void RequestManager::bindTelephonenNumber(const std::string& number)
{
    // The number is passed twice: as the entry for the server and as user data, so that whoever
    // handles the outcome knows which number it concerns.
    sendRequest(kRequestTypeBoundPhoneNum, P().text(number).list(), number);
}

void RequestManager::getRecommend()
{
    sendRequest(kRequestTypeGetRecommend, {"I"});
}

void RequestManager::getBindInfo()
{
    const AppInfo& info = appInfo();
    // The account is named by domain and user id here, while getReBind identifies it by domain,
    // user name and password.
    sendRequest(kRequestTypeGetBindRecord, P().account(info.domainId).number(info.userId).list());
}

void RequestManager::getReBind()
{
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeReBind, P().account(info.domainId).account(info.userName).account(info.passWord).list());
}

void RequestManager::getSchool(std::int64_t cityId, std::int64_t districtId)
{
    sendRequest(kRequestTypeGetDomainsByDistrict, P().number(cityId).number(districtId).list());
}

void RequestManager::getCity(const std::string& province)
{
    sendRequest(kRequestTypeGetCities, P().text(province).list());
}

void RequestManager::getDistrict(std::int64_t cityId)
{
    sendRequest(kRequestTypeGetDistrictByCity, P().number(cityId).list());
}

void RequestManager::getLogin(const std::shared_ptr<Student>& student, const std::optional<RequestSchool>& school)
{
    // A null student does not stop the login: the entries are then taken from this default-built
    // one. It is declared before the reference because `s` may refer to it until the method
    // returns.
    const Student empty;
    const Student& s = student ? *student : empty;
    // The values come from the student passed in and not from AppInfo, since the login may be for
    // an account other than the current one. The token is looked up with the same domain and user
    // name and is appended last, so the entries before it keep their places whether or not there
    // is one.
    auto paras = P().text(s.domainId).text(s.userName).text(s.passWord).list();
    // The device's token of the account, when an earlier login here handed one out.
    if (std::string token = LoginTokens::tokenFor(s.domainId, s.userName); !token.empty())
        paras.push_back(std::move(token));
    // The original pointer goes along as user data, not the substitute, so after a call with null
    // the outcome carries a null student too.
    sendRequest(kRequestTypeLogin, paras, student, school);
}

void RequestManager::submitFeedback(const std::string& feedback, const std::string& phoneNumber, const std::string& phoneType)
{
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeGetFeedbackOfPatriarch, P()
                                                        .account(info.domainId)
                                                        .account(info.userName)
                                                        .account(info.passWord)
                                                        .text(feedback)
                                                        .text(phoneNumber)
                                                        .text(phoneType)
                                                        .list());
}

void RequestManager::getQuickRegister(const QuickLoginParam& param, const std::optional<RequestSchool>& school)
{
    // The empty braces fill the user data argument so that the school can follow it. Everything
    // sent comes from `param`; the current account plays no part.
    sendRequest(kRequestTypeQuickRegister,
                P().text(param.domain).text(param.userName).text(param.passWord).text(param.phoneNum).list(), {},
                school);
}

void RequestManager::getParentsPhoneByAlias(const std::shared_ptr<Student>& student,
                                            const std::optional<RequestSchool>& school)
{
    // Without a student nothing is sent or reported, unlike getLogin, which goes ahead with blank
    // values.
    if (student)
        sendRequest(kRequestTypeGetParentsPhoneByAlias, P().text(student->domainId).text(student->userName).list(),
                    {}, school);
}

void RequestManager::sendSmsVerifyCode(const std::string& phoneNumber, const std::string& domainId,
                                       const std::string& userName, const std::optional<RequestSchool>& school)
{
    // The phone number comes first and the account it concerns after it. All three are strings, so
    // only this order tells them apart.
    sendRequest(kRequestTypeSendSmsVerifyCode, P().text(phoneNumber).text(domainId).text(userName).list(), {}, school);
}

void RequestManager::resetPassword(const std::string& domain, const std::string& userName, const std::string& newPassword,
                                   const std::string& code, const std::string& codeToken,
                                   const std::optional<RequestSchool>& school)
{
    // Five strings in a row give the compiler no way to catch a swap. The new password stands
    // before the code and its token, while bindParentsPhone puts the password between the two.
    sendRequest(kRequestTypeResetPassword,
                P().text(domain).text(userName).text(newPassword).text(code).text(codeToken).list(), {}, school);
}

void RequestManager::modifyPassword(const std::string& domain, const std::string& userName, const std::string& password,
                                    const std::string& userId, const std::string& newPassword)
{
    // The user id sits between the old and the new password. There is no school argument, so the
    // request follows the default choice of server described at sendRequest.
    sendRequest(kRequestTypeModifyPassword,
                P().text(domain).text(userName).text(password).text(userId).text(newPassword).list());
}

void RequestManager::bindParentsPhone(const std::string& userId, const std::string& phoneNumber, const std::string& code,
                                      const std::string& password, const std::string& codeToken)
{
    // The password goes between the typed code and the code's token. The user id is the caller's
    // and is not read from AppInfo.
    sendRequest(kRequestTypeBindParentsPhone,
                P().text(userId).text(phoneNumber).text(code).text(password).text(codeToken).list());
}

// Homework, scores and tests ----------------------------------------------------------------

void RequestManager::getHomework()
{
    const AppInfo& info = appInfo();
    // Without a domain or a user name the request shrinks to its last entry. A domain of "d1" with
    // an empty user name sends just "5", while with both set the credentials go first and "5"
    // follows. The password is not tested, so an empty one still takes the longer form.
    if (info.domainId.empty() || info.userName.empty()) {
        sendRequest(kRequestTypeGetHomework, {"5"});
        return;
    }
    sendRequest(kRequestTypeGetHomework,
                P().account(info.domainId).account(info.userName).account(info.passWord).text("5").list());
}

// The other homework and the answer cards always send every entry: the screens that send them
// are reached only when signed in.
void RequestManager::getOtherHomework(std::int64_t page)
{
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeGetOtherHomeWorks,
                P().text(info.domainId).text(info.userName).text(info.passWord).number(page).list());
}

void RequestManager::getCardExam(const std::shared_ptr<OtherHomeworkInfo>& homework)
{
    const AppInfo& info = appInfo();
    // As in getLogin, a null homework is replaced by a default-built one for reading the entries,
    // while the user data keeps the null pointer.
    const OtherHomeworkInfo empty;
    const OtherHomeworkInfo& h = homework ? *homework : empty;
    sendRequest(kRequestTypeGetCardExam,
                P().text(info.domainId).number(info.userId).text(h.worktype).text(h.examId).list(),
                homework);
}

void RequestManager::submitCardAnswer(const std::shared_ptr<Result>& result)
{
    const AppInfo& info = appInfo();
    const Result empty;
    // Binds to the caller's result or to the blank one without copying either. The answer is read
    // when the entries are built, so it must be filled in before this call.
    const Result& r = result ? *result : empty;
    sendRequest(kRequestTypeSubmitCardAnswer, P()
                                                  .text(info.domainId)
                                                  .number(info.userId)
                                                  .text(r.worktype)
                                                  .text(r.examId)
                                                  .number(r.homeworkId)
                                                  .text(r.base64CardAnswer)
                                                  .list(),
                result);
}

void RequestManager::getExamYCList(const Dictionary& dictionary)
{
    const AppInfo& info = appInfo();
    // The order sent is that of the key() calls and does not depend on the dictionary. This
    // request reads examType and bookId; the book list reads just the first of them, and
    // getExamYCUrl adds examId.
    sendRequest(kRequestTypeGetExamYCList,
                P().account(info.domainId).number(info.userId).key(dictionary, "examType").key(dictionary, "bookId").list());
}

void RequestManager::getExamYCBookList(const Dictionary& dictionary)
{
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeGetExamYCBookList, P().account(info.domainId).number(info.userId).key(dictionary, "examType").list());
}

void RequestManager::getExamYCUrl(const Dictionary& dictionary)
{
    const AppInfo& info = appInfo();
    sendRequest(kRequestTypeGetExamUrl, P()
                                            .account(info.domainId)
                                            .number(info.userId)
                                            .key(dictionary, "examType")
                                            .key(dictionary, "bookId")
                                            .key(dictionary, "examId")
                                            .list());
}

void RequestManager::getExamTestScore(const std::string& scoreId, RequestObject userData)
{
    sendRequest(kRequestTypeGetHomeworkScore, P().text(scoreId).list(), std::move(userData));
}

// Word rounds and word notebook ---------------------------------------------------------------

void RequestManager::getPersonWordMess()
{
    // User id first and domain second, as in the other word requests that send both, and the
    // reverse of the exam requests.
    sendRequest(kRequestTypeGetPersonWordMess, P().number(appInfo().userId).account(appInfo().domainId).list());
}

void RequestManager::getWordLists()
{
    sendRequest(kRequestTypeGetWordLists, P().number(appInfo().userId).list());
}

// Common step of the study and game loaders. It prepares the shared TwoMinutesInfo and the page
// counters, then sends the entries the caller has built. `page` is used just for the first-page
// test, so the caller must also have put it among the entries.
void RequestManager::loadWordPage(int type, const std::string& page, RequestParameters parameters)
{
    auto info = TwoMinutesInfo::sharedInstance();
    // Set for every page, and before the sending, so that whatever the request later records is
    // not overwritten by this mark.
    info->isWordCompleted = TwoMinutesInfo::PageRequested;
    // A first page starts a new round. The test compares text, so "1" counts and "01" does not.
    // Any other page leaves the completion flags, the request count and the page counters
    // untouched.
    if (page == "1") {
        info->isListCompleted = false;
        // The count goes up once for each first-page request, study or game, while the page
        // counter reset below touches one type: a study page 1 sets currentStudyPage_ to 1 and
        // leaves currentGamePage_ as it is.
        ++info->firstPageRequests;
        info->setIsCompleted(false);
        (type == kRequestTypeGetStudyWordsMess ? currentStudyPage_ : currentGamePage_) = 1;
    }
    sendRequest(type, parameters.list());
}

void RequestManager::loadStudyWordWithPage(const std::string& page)
{
    // The word list is read from the shared info at the moment of the call, so it must have been
    // chosen before the page is loaded.
    const std::string wordList = TwoMinutesInfo::sharedInstance()->currentWordList;
    loadWordPage(kRequestTypeGetStudyWordsMess, page, P().number(appInfo().userId).text(wordList).text(page));
}

void RequestManager::loadGameWordWithPage(const std::string& page, const std::string& challengeId)
{
    const std::string wordList = TwoMinutesInfo::sharedInstance()->currentWordList;
    // Same entries as a study page with the challenge id added at the end. The type also decides
    // which page counter a first page resets.
    loadWordPage(kRequestTypeGetGameWordsMess, page,
                 P().number(appInfo().userId).text(wordList).text(page).text(challengeId));
}

void RequestManager::getWordRank(const std::string& type1, const std::string& type2, const std::string& page)
{
    sendRequest(kRequestTypeGetWordRankingMess,
                P().number(appInfo().userId).account(appInfo().domainId).text(type1).text(type2).text(page).list());
}

void RequestManager::getPractiseMess()
{
    sendRequest(kRequestTypeGetPractiseMess,
                P().number(appInfo().userId).text(TwoMinutesInfo::sharedInstance()->currentWordList).list());
}

void RequestManager::getErrorWordMess()
{
    sendRequest(kRequestTypeGetErrorWordsMess,
                P().number(appInfo().userId).text(TwoMinutesInfo::sharedInstance()->currentWordList).list());
}

void RequestManager::getWrongWordWithErrorIDs(const std::string& errorIds)
{
    // Only apostrophes are replaced; commas and digits stay. The ids '12','15' go out as
    // @@@12@@@,@@@15@@@.
    sendRequest(kRequestTypeGetWrongWordsMess, P().text(replaceAll(errorIds, "'", "@@@")).list());
}

void RequestManager::getFinishGameResult(const StudyGameResult& result)
{
    // A named builder is used because the last entries are conditional. Its calls change the
    // object itself, so their return values can be ignored and list() still sees everything added.
    P parameters;
    parameters.text(result.errorCount).text(result.totalCount).text(result.useTime).text(result.addCount);
    parameters.text(result.wrongWordIds).text(result.correctWordIds).text(result.score).text(result.avgScore);
    parameters.number(appInfo().userId).text(result.demandId);
    auto defaults = fnd::UserDefaults::standard();
    // The book name and the creation time are added together or not at all. They come after the
    // ten values that are always added, so those keep their places. A stored but empty name still
    // counts as present.
    if (defaults->contains("postBookName"))
        parameters.text(defaults->string("postBookName")).text(result.createTime);
    sendRequest(kRequestTypeGetFinishGameResult, parameters.list());
}

void RequestManager::uploadNotepadWithWordIDs(const std::string& wordIds, RequestObject userData)
{
    sendRequest(kRequestTypeGetAddNotepadResult, P().number(appInfo().userId).text(wordIds).list(), std::move(userData));
}

void RequestManager::getNotepadWordMess(const std::string& page)
{
    sendRequest(kRequestTypeGetNotepadWordMess, P().number(appInfo().userId).text(page).list());
}

void RequestManager::getMyFriendMess()
{
    sendRequest(kRequestTypeGetMyFrindsMess, P().number(appInfo().userId).account(appInfo().domainId).list());
}

void RequestManager::saveChallengeWithFriendID(const std::string& friendId, const std::string& msid)
{
    // The friend comes first and the current user second. Both are ids, so exchanging them would
    // turn the challenge round.
    sendRequest(kRequestTypeGetSaveChallengeResult, P()
                                                        .text(friendId)
                                                        .number(appInfo().userId)
                                                        .text(msid)
                                                        .text(TwoMinutesInfo::sharedInstance()->currentWordList)
                                                        .list());
}

void RequestManager::getReviewWordResult(const std::string& wordIds, const std::string& reviewType,
                                         RequestObject userData)
{
    sendRequest(kRequestTypeGetReviewWordResult, P().text(wordIds).text(reviewType).list(), std::move(userData));
}

void RequestManager::saveInviteResult(const std::string& answer, const std::string& challengeId)
{
    // Sends the same two entries as getInviteResult; the request type alone separates the two.
    sendRequest(kRequestTypeSaveInviteResult, P().text(answer).text(challengeId).list());
}

void RequestManager::getTargetScore()
{
    sendRequest(kRequestTypeGetTargetScore,
                P().number(appInfo().userId).text(TwoMinutesInfo::sharedInstance()->currentWordList).list());
}

// Friends, signature and invitations -----------------------------------------------------------

namespace {

// Starts the requests that open with domain, user name and password; callers append their own
// entries behind these. The result is returned by value because the chained temporary ends with
// the statement, and std::move lets it be moved out instead of copied.
RequestParameters credentials(const AppInfo& info)
{
    return std::move(RequestParameters().account(info.domainId).account(info.userName).account(info.passWord));
}

}  // namespace

void RequestManager::getLoginTaskWhithUserId(const std::string& userId)
{
    // The id is the one passed in, which need not be the current user's. The signature, friend
    // list and flower requests take theirs from AppInfo.
    sendRequest(kRequestTypePersonalMsg, credentials(appInfo()).text(userId).list());
}

void RequestManager::moodSpitWithMoodContent(const std::string& content)
{
    sendRequest(kRequestTypeMoodSpit, credentials(appInfo()).number(appInfo().userId).text(content).list());
}

void RequestManager::showClassesAndTeachers()
{
    sendRequest(kRequestTypeShowClassesAndTeachers, credentials(appInfo()).list());
}

void RequestManager::addFriendWhitUserId(const std::string& friendId, RequestObject userData)
{
    // The friend's id directly follows the credentials, without the current user's numeric id that
    // sendFlowers puts before its receiver.
    sendRequest(kRequestTypeAddFriend, credentials(appInfo()).text(friendId).list(), std::move(userData));
}

void RequestManager::showMyFriends()
{
    sendRequest(kRequestTypeShowMyFriends, credentials(appInfo()).number(appInfo().userId).list());
}

void RequestManager::sendFlowers(const std::string& receiverId)
{
    sendRequest(kRequestTypeSendFlowers, credentials(appInfo()).number(appInfo().userId).text(receiverId).list());
}

void RequestManager::delFriend(const std::string& friendId, RequestObject userData)
{
    sendRequest(kRequestTypeDelFriend, credentials(appInfo()).text(friendId).list(), std::move(userData));
}

void RequestManager::getInviteResult(const std::string& answer, const std::string& challengeId)
{
    sendRequest(kRequestTypeGetInviteResult, P().text(answer).text(challengeId).list());
}

void RequestManager::getFriendByKey(const std::string& key)
{
    sendRequest(kRequestTypeFindPersonByKey, credentials(appInfo()).text(key).list());
}

// Dubbing gallery --------------------------------------------------------------------------------

namespace {

// Builds the entries of gallery requests that open with the domain. The values follow in the order
// of `keys`, whatever the dictionary's own order: {"begin", "length"} gives the domain, then the
// value of begin, then that of length. Reordering a key list therefore changes the request.
RequestParameters domainThen(const AppInfo& info, const RequestParameters::Dictionary& d,
                             std::initializer_list<const char*> keys)
{
    RequestParameters parameters;
    parameters.account(info.domainId);
    for (const char* key : keys)
        parameters.key(d, key);
    return parameters;
}

}  // namespace

void RequestManager::dubbingDsListHistoryForPhone(const Dictionary& d)
{
    sendRequest(kRequestTypeDubbingDsListHistoryForPhone, domainThen(appInfo(), d, {"begin", "length"}).list());
}

void RequestManager::dubbingDsListMonthForPhone(const Dictionary& d)
{
    sendRequest(kRequestTypeDubbingDsListMonthForPhone, domainThen(appInfo(), d, {"begin", "length"}).list());
}

void RequestManager::dsListNewestPageForPhone(const Dictionary& d)
{
    // The newest list is paged by page and pageSize, while the history, month and best lists use
    // begin and length, so their dictionaries are not interchangeable.
    sendRequest(kRequestTypeDsListNewestPageForPhone, domainThen(appInfo(), d, {"page", "pageSize"}).list());
}

void RequestManager::dubbingDsListBestForPhone(const Dictionary& d)
{
    sendRequest(kRequestTypeDubbingDsListBestForPhone, domainThen(appInfo(), d, {"begin", "length"}).list());
}

void RequestManager::queryHisVoiceForPhone(const Dictionary& d)
{
    // The domain stands between two dictionary values here, so domainThen does not fit. The key
    // must be spelled limtNum in the caller's dictionary, exactly as here.
    sendRequest(kRequestTypeQueryHisVoiceForPhone,
                P().key(d, "dubbingUserId").account(appInfo().domainId).key(d, "limtNum").list());
}

void RequestManager::querySameVoiceForPhone(const Dictionary& d)
{
    // The dubbing user's id goes last here, though it leads in queryHisVoiceForPhone.
    sendRequest(kRequestTypeQuerySameVoiceForPhone, P()
                                                        .key(d, "dubbingInfoId")
                                                        .account(appInfo().domainId)
                                                        .key(d, "limtNum")
                                                        .key(d, "dubbingUserId")
                                                        .list());
}

// Forwards with empty user data, so both overloads share one list of keys and cannot drift apart.
void RequestManager::saveReplyMessageForPhone(const Dictionary& d) { saveReplyMessageForPhone(d, {}); }

void RequestManager::saveReplyMessageForPhone(const Dictionary& d, RequestObject userData)
{
    sendRequest(kRequestTypeSaveReplyMessageForPhone,
                domainThen(appInfo(), d,
                           {"content", "senderId", "senderName", "receiverId", "dubbingRecoedId", "messageId", "cname",
                            "receiverName", "messageType"})
                    .list(),
                std::move(userData));
}

void RequestManager::saveCommentsForPhone(const Dictionary& d)
{
    // Close to the reply's list but not the same: dubbingUserId stands where a reply has
    // receiverId, and receiverName and messageType are not sent.
    sendRequest(kRequestTypeSaveCommentsForPhone,
                domainThen(appInfo(), d,
                           {"content", "senderId", "senderName", "dubbingUserId", "dubbingRecoedId", "messageId", "cname"})
                    .list());
}

void RequestManager::deleteDubbingMessageForPhone(const Dictionary& d) { deleteDubbingMessageForPhone(d, {}); }

void RequestManager::deleteDubbingMessageForPhone(const Dictionary& d, RequestObject userData)
{
    // The message to delete is taken from the dictionary alone. The user data has no influence on
    // what is sent.
    sendRequest(kRequestTypeDeleteDubbingMessageForPhone, P().key(d, "messageId").list(), std::move(userData));
}

void RequestManager::getReplaytoMessageForPhone(const Dictionary& d) { getReplaytoMessageForPhone(d, {}); }

void RequestManager::getReplaytoMessageForPhone(const Dictionary& d, RequestObject userData)
{
    // The thread is chosen by parentId, and the domain comes after it rather than first.
    sendRequest(kRequestTypeGetReplaytoMessageForPhone, P().key(d, "parentId").account(appInfo().domainId).list(),
                std::move(userData));
}

void RequestManager::getDubbingRecordMessageForPhone(const Dictionary& d)
{
    sendRequest(kRequestTypeGetDubbingRecordMessageForPhone, P()
                                                                 .key(d, "dubbingRecoedId")
                                                                 .account(appInfo().domainId)
                                                                 .key(d, "page")
                                                                 .key(d, "pageSize")
                                                                 .list());
}

void RequestManager::ifHasPraiseTodayForPhone(const Dictionary& d)
{
    ifHasPraiseTodayForPhone(d, {});
}

void RequestManager::ifHasPraiseTodayForPhone(const Dictionary& d, RequestObject userData)
{
    // The user is the current account's, whatever the dictionary holds; just the recording's id is
    // read from it.
    sendRequest(kRequestTypeIfHasPraiseTodayForPhone, P().number(appInfo().userId).key(d, "dubbingRecoedId").list(),
                std::move(userData));
}

void RequestManager::findDubbingRecordForPhone(const Dictionary& d)
{
    sendRequest(kRequestTypeFindDubbingRecordForPhone, P().key(d, "dubbingRecoedId").list());
}

void RequestManager::dubbingShareForPhone(const Dictionary& d)
{
    // The current user's id and name are placed between the dictionary's cname and
    // dubbingRecoedId. The values before them describe the recipients, the dubbing's user and the
    // text.
    sendRequest(kRequestTypeDubbingShareForPhone, P()
                                                      .key(d, "studentIds")
                                                      .key(d, "dubbingUserId")
                                                      .key(d, "content")
                                                      .key(d, "cname")
                                                      .number(appInfo().userId)
                                                      .text(appInfo().userName)
                                                      .key(d, "dubbingRecoedId")
                                                      .list());
}

// The parameter is unnamed because nothing in it is used: the request depends on the current
// user's id alone.
void RequestManager::findAllShareFriendForPhone(const Dictionary&)
{
    sendRequest(kRequestTypeFindAllShareFriendForPhone, P().number(appInfo().userId).list());
}

void RequestManager::dubbingTranscodingForPhone(const Dictionary& d)
{
    // Sends the same single entry as findDubbingRecordForPhone, so the type is all that makes this
    // the transcoding request.
    sendRequest(kRequestTypeDubbingTranscodingForPhone, P().key(d, "dubbingRecoedId").list());
}
