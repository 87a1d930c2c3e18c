/*
 * Checks the requests RequestManager sends by running its senders against a local school server
 * and comparing what that server decoded off the wire. A Case pairs one sender call with the
 * server, action and ordered parameters it must produce, and sendAndCheck sends it and compares.
 * The fixture's account supplies values such as dom7, pupil, secret and 42, while the word list
 * and book name come from shared state that a test must set before sending. Further tests cover
 * missing and empty values, uploads, download addresses and requests that name another school.
 */
#include "core/request/RequestFixture.h"

#include "core/Book.h"
#include "core/BookListCategoryParameter.h"
#include "core/BookListParameter.h"
#include "core/Lesson.h"
#include "core/MoreApplicationInfo.h"
#include "core/QuickLoginParam.h"
#include "core/Result.h"
#include "core/Student.h"
#include "core/request/OtherHomeworkInfo.h"
#include "core/request/RequestType.h"
#include "core/transfer/TransferCenter.h"
#include "core/vocabulary/StudyGameResult.h"
#include "platform/foundation/DeviceInfo.h"
#include "platform/foundation/UserDefaults.h"

#include <functional>

#include <sys/utsname.h>

namespace request_catalogue_test {

using Site = schoolserver::SchoolServer::Site;
using Strings = std::vector<std::string>;

// One sender call and the request it must lead to. The parameters are compared as a whole list, so
// their order and number count as much as their values.
struct Case {
    // Used just to label failures through SCOPED_TRACE. It may differ from the action, as several
    // senders can share one action and one sender can have several cases.
    const char* sender;
    std::function<void(RequestManager&)> send;
    const char* action;
    Strings paras;
    // Most entries leave this out and so expect the account's own school server. Senders that go
    // to the central server must say so.
    Site site = Site::School;
};

// Asks the running system for its hardware name, because the register request is expected to carry
// the same value and a literal would fit one kind of machine only. The struct starts zeroed, so
// the name is an empty string if uname fails.
std::string machine()
{
    utsname name{};
    uname(&name);
    return name.machine;
}

// One dictionary serves nearly all the dubbing senders and holds more keys than any of them sends.
// The expected lists therefore show which keys a sender picks and in which order, whatever order
// the dictionary has. The keys must keep their spelling, "limtNum" and "dubbingRecoedId" included,
// since the senders look them up by it. The quotes in "content" show the change to single quotes
// on the way out.
const RequestManager::Dictionary kDubbing = {
    {"begin", "0"}, {"length", "20"}, {"page", "2"}, {"pageSize", "10"}, {"dubbingUserId", "du"},
    {"dubbingInfoId", "di"}, {"limtNum", "5"}, {"content", "nice \"take\""}, {"senderId", "s1"},
    {"senderName", "Sam"}, {"receiverId", "r1"}, {"receiverName", "Ray"}, {"dubbingRecoedId", "rec9"},
    {"messageId", "m3"}, {"messageType", "1"}, {"cname", "clip"}, {"parentId", "p8"}, {"studentIds", "1,2"}};

// Builds the main table of cases. The lambdas capture the records by value, so the shared pointers
// keep them alive after this function returns. The entries that expect "Unit 1" hold only if the
// caller has set both the current word list and the stored postBookName before it sends them.
std::vector<Case> catalogue()
{
    auto book = std::make_shared<Book>();
    book->bookIndexID = 12;
    auto lesson = std::make_shared<Lesson>();
    lesson->lessonId = 77;
    auto student = std::make_shared<Student>();
    student->domainId = "sd";
    student->userName = "stu";
    student->passWord = "pw";
    auto homework = std::make_shared<OtherHomeworkInfo>();
    // These two texts become the last parameters of getCardExam, after the account's domain and
    // user: "1", then "ex5".
    homework->worktype = "1";
    homework->examId = "ex5";
    auto card = std::make_shared<Result>();
    card->worktype = "4";
    card->examId = "ex6";
    // A number in the record but a text on the wire: submitCardAnswer expects "31" between the
    // exam ID and the encoded answer.
    card->homeworkId = 31;
    card->base64CardAnswer = "QUJD";
    auto app = std::make_shared<MoreApplicationInfo>();
    app->imagePath = "app.png";
    auto bookPage = std::make_shared<BookListParameter>();
    auto categoryPage = std::make_shared<BookListCategoryParameter>();
    categoryPage->categoryID = 3;
    categoryPage->pageIndex = 2;
    categoryPage->pageLength = 10;
    // Twelve texts in the order of the expected parameters, but two of them must not reach the
    // server. The ninth, "inv", is replaced by the account's "42", and the eleventh, "ignored", by
    // the stored book name "Unit 1". The other ten go out unchanged.
    StudyGameResult round{"1", "20", "95", "3", "4,5", "6,7", "88", "80", "inv", "dem", "ignored", "2026-12-12"};
    // Name and version are joined with nothing between them, because register sends them as one
    // parameter.
    const std::string system = fnd::DeviceInfo::systemName() + fnd::DeviceInfo::systemVersion();
    // Read from a fresh AppInfo instead of being written out, so the expectation follows the
    // application's version.
    const std::string version = AppInfo().localAppVersion;

    // The expected lists give the order on the wire, which is not always the order of the
    // arguments: getExamLessonList(5, 2) must send "2" before "5". Texts may change on the way as
    // well. A double quote becomes a single one, so Hu"nan arrives as Hu'nan, and
    // getWrongWordWithErrorIDs turns the quote in 12'15 into @@@. A dictionary without pageSize
    // gives dsListNewestPageForPhone a shorter list, with no empty entry in its place.
    return {
        {"getBookList", [=](RequestManager& m) { m.getBookList(bookPage); }, "getBooksByDomain", {"dom7", "pupil", "secret"}},
        {"getExamList", [](RequestManager& m) { m.getExamList(3); }, "getExamBookList", {"dom7", "42", "3"}},
        {"getExamLessonList", [](RequestManager& m) { m.getExamLessonList(5, 2); }, "getExamList", {"dom7", "42", "2", "5"}},
        {"getBookListCategory", [](RequestManager& m) { m.getBookListCategory(); }, "getBookType", {}},
        {"getBookListWithCategory", [=](RequestManager& m) { m.getBookListWithCategory(categoryPage); }, "getBookListByTypes", {"3", "2", "10"}},
        {"getBookInfo", [=](RequestManager& m) { m.getBookInfo(book); }, "getLessonsByBookIdByOrder", {"dom7", "pupil", "secret", "12"}},
        {"downloadAppImage", [=](RequestManager& m) { m.downloadAppImage(app); }, "downloadImg", {"app.png"}},
        {"getNewVersion", [](RequestManager& m) { m.getNewVersion(); }, "getLastVersion", {"dom7"}, Site::Central},
        {"getRegister", [](RequestManager& m) { m.getRegister(); }, "register", {system, machine(), version}},
        {"genMacAddress", [](RequestManager& m) { m.genMacAddress(); }, "genUniqueMac", {"I"}, Site::Central},
        {"bindTelephonenNumber", [](RequestManager& m) { m.bindTelephonenNumber("13800000000"); }, "boundPhoneNum", {"13800000000"}},
        {"getRecommend", [](RequestManager& m) { m.getRecommend(); }, "getRecommend", {"I"}},
        {"getBindInfo", [](RequestManager& m) { m.getBindInfo(); }, "getBindRecord", {"dom7", "42"}, Site::Central},
        {"getReBind", [](RequestManager& m) { m.getReBind(); }, "reBind", {"dom7", "pupil", "secret"}},
        {"getSchool", [](RequestManager& m) { m.getSchool(11, 22); }, "getDomainsByDistrict", {"11", "22"}, Site::Central},
        {"getCity", [](RequestManager& m) { m.getCity("Hu\"nan"); }, "getCities", {"Hu'nan"}, Site::Central},
        {"getDistrict", [](RequestManager& m) { m.getDistrict(11); }, "getDistrictByCity", {"11"}, Site::Central},
        {"getLogin", [=](RequestManager& m) { m.getLogin(student); }, "parloraLogin", {"sd", "stu", "pw"}},
        {"submitFeedback", [](RequestManager& m) { m.submitFeedback("good", "139", ""); }, "getFeedbackOfPatriarch", {"dom7", "pupil", "secret", "good", "139", ""}},
        {"getQuickRegister", [](RequestManager& m) { m.getQuickRegister({"qd", "qu", "qp", "qn"}); }, "quickRegister", {"qd", "qu", "qp", "qn"}},
        {"getParentsPhoneByAlias", [=](RequestManager& m) { m.getParentsPhoneByAlias(student); }, "getParentsPhoneByAlias", {"sd", "stu"}},
        {"sendSmsVerifyCode", [](RequestManager& m) { m.sendSmsVerifyCode("137", "d", "u"); }, "sendSmsVerifyCode", {"137", "d", "u"}},
        {"resetPassword", [](RequestManager& m) { m.resetPassword("d", "u", "n", "123456", "t"); }, "resetPassword", {"d", "u", "n", "123456", "t"}},
        {"modifyPassword", [](RequestManager& m) { m.modifyPassword("d", "u", "o", "9", "n"); }, "modifyPassword", {"d", "u", "o", "9", "n"}},
        {"bindParentsPhone", [](RequestManager& m) { m.bindParentsPhone("9", "136", "123456", "pw", "t"); }, "bindParentsPhone", {"9", "136", "123456", "pw", "t"}},
        {"getHomework", [](RequestManager& m) { m.getHomework(); }, "getHomeWorks4Pay", {"dom7", "pupil", "secret", "5"}},
        {"getOtherHomework", [](RequestManager& m) { m.getOtherHomework(2); }, "getOtherHomeWorks", {"dom7", "pupil", "secret", "2"}},
        {"getCardExam", [=](RequestManager& m) { m.getCardExam(homework); }, "getCardExam", {"dom7", "42", "1", "ex5"}},
        {"submitCardAnswer", [=](RequestManager& m) { m.submitCardAnswer(card); }, "submitCardAnswer", {"dom7", "42", "4", "ex6", "31", "QUJD"}},
        {"getExamYCList", [](RequestManager& m) { m.getExamYCList({{"examType", "2"}, {"bookId", "8"}}); }, "getExamList", {"dom7", "42", "2", "8"}},
        {"getExamYCBookList", [](RequestManager& m) { m.getExamYCBookList({{"examType", "2"}}); }, "getExamBookList", {"dom7", "42", "2"}},
        {"getExamYCUrl", [](RequestManager& m) { m.getExamYCUrl({{"examType", "2"}, {"bookId", "8"}, {"examId", "4"}}); }, "getExamUrl", {"dom7", "42", "2", "8", "4"}},
        {"getExamTestScore", [](RequestManager& m) { m.getExamTestScore("sc1"); }, "getHomeworkScore", {"sc1"}},
        {"getPersonWordMess", [](RequestManager& m) { m.getPersonWordMess(); }, "getPersonWordMess", {"42", "dom7"}},
        {"getWordLists", [](RequestManager& m) { m.getWordLists(); }, "getWordLists", {"42"}},
        {"loadStudyWordWithPage", [](RequestManager& m) { m.loadStudyWordWithPage("3"); }, "getStudyWordsMess", {"42", "Unit 1", "3"}},
        {"loadGameWordWithPage", [](RequestManager& m) { m.loadGameWordWithPage("1", "c9"); }, "getGameWordsMess", {"42", "Unit 1", "1", "c9"}},
        {"getWordRank", [](RequestManager& m) { m.getWordRank("a", "b", "2"); }, "getWordRankingMess", {"42", "dom7", "a", "b", "2"}},
        {"getPractiseMess", [](RequestManager& m) { m.getPractiseMess(); }, "getPractiseMess", {"42", "Unit 1"}},
        {"getErrorWordMess", [](RequestManager& m) { m.getErrorWordMess(); }, "getErrorWordsMess", {"42", "Unit 1"}},
        {"getWrongWordWithErrorIDs", [](RequestManager& m) { m.getWrongWordWithErrorIDs("12'15"); }, "getWrongWordsMess", {"12@@@15"}},
        {"getFinishGameResult", [=](RequestManager& m) { m.getFinishGameResult(round); }, "getFinishGameResult",
         {"1", "20", "95", "3", "4,5", "6,7", "88", "80", "42", "dem", "Unit 1", "2026-12-12"}},
        {"uploadNotepadWithWordIDs", [](RequestManager& m) { m.uploadNotepadWithWordIDs("1,2"); }, "getAddNotepadResult", {"42", "1,2"}},
        {"getNotepadWordMess", [](RequestManager& m) { m.getNotepadWordMess("2"); }, "getNotepadWordMess", {"42", "2"}},
        {"getMyFriendMess", [](RequestManager& m) { m.getMyFriendMess(); }, "getMyFrindsMess", {"42", "dom7"}},
        {"saveChallengeWithFriendID", [](RequestManager& m) { m.saveChallengeWithFriendID("f1", "ms1"); }, "getSaveChallengeResult", {"f1", "42", "ms1", "Unit 1"}},
        {"getReviewWordResult", [](RequestManager& m) { m.getReviewWordResult("1,2", "1"); }, "getReviewWordResult", {"1,2", "1"}},
        {"saveInviteResult", [](RequestManager& m) { m.saveInviteResult("1", "c2"); }, "getInviteResult", {"1", "c2"}},
        {"getTargetScore", [](RequestManager& m) { m.getTargetScore(); }, "getTargetScore", {"42", "Unit 1"}},
        {"getLoginTaskWhithUserId", [](RequestManager& m) { m.getLoginTaskWhithUserId("u5"); }, "personalMsg", {"dom7", "pupil", "secret", "u5"}},
        {"moodSpitWithMoodContent", [](RequestManager& m) { m.moodSpitWithMoodContent("happy"); }, "moodSpit", {"dom7", "pupil", "secret", "42", "happy"}},
        {"showClassesAndTeachers", [](RequestManager& m) { m.showClassesAndTeachers(); }, "showClassesAndTeachers", {"dom7", "pupil", "secret"}},
        {"addFriendWhitUserId", [](RequestManager& m) { m.addFriendWhitUserId("f2"); }, "addFriend", {"dom7", "pupil", "secret", "f2"}},
        {"showMyFriends", [](RequestManager& m) { m.showMyFriends(); }, "showMyFriends", {"dom7", "pupil", "secret", "42"}},
        {"sendFlowers", [](RequestManager& m) { m.sendFlowers("r7"); }, "sendFlowers", {"dom7", "pupil", "secret", "42", "r7"}},
        {"delFriend", [](RequestManager& m) { m.delFriend("f3"); }, "delFriend", {"dom7", "pupil", "secret", "f3"}},
        {"getInviteResult", [](RequestManager& m) { m.getInviteResult("1", "c3"); }, "getInviteResult", {"1", "c3"}},
        {"getFriendByKey", [](RequestManager& m) { m.getFriendByKey("li"); }, "findPersonByKey", {"dom7", "pupil", "secret", "li"}},
        {"dubbingDsListHistoryForPhone", [](RequestManager& m) { m.dubbingDsListHistoryForPhone(kDubbing); }, "dubbingDsListHistoryForPhone", {"dom7", "0", "20"}},
        {"dubbingDsListMonthForPhone", [](RequestManager& m) { m.dubbingDsListMonthForPhone(kDubbing); }, "dubbingDsListMonthForPhone", {"dom7", "0", "20"}},
        {"dsListNewestPageForPhone", [](RequestManager& m) { m.dsListNewestPageForPhone(kDubbing); }, "dsListNewestPageForPhone", {"dom7", "2", "10"}},
        {"dsListNewestPageForPhone without pageSize", [](RequestManager& m) { m.dsListNewestPageForPhone({{"page", "2"}}); }, "dsListNewestPageForPhone", {"dom7", "2"}},
        {"dubbingDsListBestForPhone", [](RequestManager& m) { m.dubbingDsListBestForPhone(kDubbing); }, "dubbingDsListBestForPhone", {"dom7", "0", "20"}},
        {"queryHisVoiceForPhone", [](RequestManager& m) { m.queryHisVoiceForPhone(kDubbing); }, "queryHisVoiceForPhone", {"du", "dom7", "5"}},
        {"querySameVoiceForPhone", [](RequestManager& m) { m.querySameVoiceForPhone(kDubbing); }, "querySameVoiceForPhone", {"di", "dom7", "5", "du"}},
        {"saveReplyMessageForPhone", [](RequestManager& m) { m.saveReplyMessageForPhone(kDubbing); }, "saveReplyMessageForPhone",
         {"dom7", "nice 'take'", "s1", "Sam", "r1", "rec9", "m3", "clip", "Ray", "1"}},
        {"saveCommentsForPhone", [](RequestManager& m) { m.saveCommentsForPhone(kDubbing); }, "saveCommentsForPhone",
         {"dom7", "nice 'take'", "s1", "Sam", "du", "rec9", "m3", "clip"}},
        {"deleteDubbingMessageForPhone", [](RequestManager& m) { m.deleteDubbingMessageForPhone(kDubbing); }, "deleteDubbingMessageForPhone", {"m3"}},
        {"getReplaytoMessageForPhone", [](RequestManager& m) { m.getReplaytoMessageForPhone(kDubbing); }, "getReplaytoMessageForPhone", {"p8", "dom7"}},
        {"getDubbingRecordMessageForPhone", [](RequestManager& m) { m.getDubbingRecordMessageForPhone(kDubbing); }, "getDubbingRecordMessageForPhone", {"rec9", "dom7", "2", "10"}},
        {"ifHasPraiseTodayForPhone", [](RequestManager& m) { m.ifHasPraiseTodayForPhone(kDubbing); }, "ifHasPraiseTodayForPhone", {"42", "rec9"}},
        {"findDubbingRecordForPhone", [](RequestManager& m) { m.findDubbingRecordForPhone(kDubbing); }, "findDubbingRecordForPhone", {"rec9"}},
        {"dubbingShareForPhone", [](RequestManager& m) { m.dubbingShareForPhone(kDubbing); }, "dubbingShareForPhone",
         {"1,2", "du", "nice 'take'", "clip", "42", "pupil", "rec9"}},
        {"findAllShareFriendForPhone", [](RequestManager& m) { m.findAllShareFriendForPhone({{"x", "y"}}); }, "findAllShareFriendForPhone", {"42"}},
        {"dubbingTranscodingForPhone", [](RequestManager& m) { m.dubbingTranscodingForPhone(kDubbing); }, "dubbingTranscodingForPhone", {"rec9"}},
    };
}

class RequestCatalogueTest : public RequestFixture {
protected:
    // Sends the case and checks the server, the action and the parameters the server decoded
    // off the wire; returns the request as the server saw it.
    schoolserver::SchoolServer::Request sendAndCheck(const Case& c)
    {
        // Requests of an earlier case would satisfy the wait below at once, and front() would then
        // return the wrong one.
        server.clearRequests();
        c.send(*manager);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(server.waitForRequests(1, kWait));
        const auto requests = server.requests();
        // After a timeout there may be nothing to look at, and front() on an empty vector is
        // undefined.
        if (requests.empty())
            return {};
        EXPECT_EQ(requests.front().site, c.site);
        EXPECT_EQ(requests.front().action, c.action);
        // An empty expected list becomes an empty JSON array here, so a case with {} asks for a
        // request without parameters.
        EXPECT_EQ(requests.front().paras, nlohmann::json(c.paras));
        return requests.front();
    }
};

TEST_F(RequestCatalogueTest, EverySenderReachesItsServerWithItsActionAndParameters)
{
    // The word requests read the list name from this shared object, while getFinishGameResult
    // reads its book name from the user defaults. Both must be set before the loop, as the senders
    // look them up when they run.
    TwoMinutesInfo::sharedInstance()->currentWordList = "Unit 1";
    fnd::UserDefaults::standard()->setValue("postBookName", std::string("Unit 1"));
    for (const Case& c : catalogue()) {
        SCOPED_TRACE(c.sender);
        const nlohmann::json envelope = sendAndCheck(c).envelope;
        // The empty default turns a missing key into a plain mismatch instead of an exception, so
        // the remaining checks still run.
        EXPECT_EQ(envelope.value("code", ""), "43");
        EXPECT_EQ(envelope.value("version", ""), "101");
        EXPECT_EQ(envelope.value("clientVersion", ""), AppInfo::currentAppVersion());
        EXPECT_EQ(envelope.value("device", ""), "AA-BB-CC-DD-EE-FF");
        EXPECT_EQ(envelope.value("salt1", ""), "dom7");
        EXPECT_EQ(envelope.value("salt2", ""), "s4lt");
        // The count catches a key that was added or lost, which the single checks above would not
        // notice.
        EXPECT_EQ(envelope.size(), 8u);
    }
}

TEST_F(RequestCatalogueTest, MissingValuesShortenTheListAndDefaultsFillTheEnvelope)
{
    // The account's "42" is left in place, which is why it still appears in the
    // getFinishGameResult case below.
    account().userName.clear();
    account().macAddress.clear();
    account().domainId.clear();
    fnd::UserDefaults::standard()->removeValue("postBookName");
    // Missing values act in two ways. getHomework leaves out domain, name and password together
    // but still sends its own "5". In the other cases the list ends at the first missing value and
    // whatever follows is lost, so getReBind, which starts with the domain, sends no parameters at
    // all.
    const std::vector<Case> cases = {
        {"getHomework without user", [](RequestManager& m) { m.getHomework(); }, "getHomeWorks4Pay", {"5"}},
        {"getReBind stops at the missing domain", [](RequestManager& m) { m.getReBind(); }, "reBind", {}},
        {"getFinishGameResult without postBookName", [](RequestManager& m) {
             // The ninth text is replaced by "42" and "d" follows as the tenth. The eleventh
             // should come from postBookName, which was removed, so the list ends there and the
             // final "t" is not sent although it has a value.
             m.getFinishGameResult({"1", "2", "3", "4", "5", "6", "7", "8", "", "d", "", "t"});
         }, "getFinishGameResult", {"1", "2", "3", "4", "5", "6", "7", "8", "42", "d"}},
        {"submitFeedback keeps absent formatted texts", [](RequestManager& m) { m.submitFeedback("", "", ""); }, "getFeedbackOfPatriarch", {}},
        {"getLoginTaskWhithUserId stops at the missing domain", [](RequestManager& m) { m.getLoginTaskWhithUserId(""); }, "personalMsg", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        server.clearRequests();
        c.send(*manager);
        // Ends the test here on a timeout, because front() below needs at least one request.
        ASSERT_TRUE(server.waitForRequests(1, kWait));
        const auto request = server.requests().front();
        EXPECT_EQ(request.paras, nlohmann::json(c.paras));
        // The cleared address and domain do not leave gaps in the envelope: a zero address and the
        // default salt "d3f1" take their places in each case.
        EXPECT_EQ(request.envelope.value("device", ""), "00-00-00-00-00-00");
        EXPECT_EQ(request.envelope.value("salt1", ""), "d3f1");
    }
}

// Empty record and argument texts are values of their own: the servers read the entries after
// them by position.
TEST_F(RequestCatalogueTest, EmptyTextsAreSentAsEmptyValuesAndTheListGoesOn)
{
    // Set again here because the test above removes postBookName, and this one must not depend on
    // the order in which the tests run.
    TwoMinutesInfo::sharedInstance()->currentWordList = "Unit 1";
    fnd::UserDefaults::standard()->setValue("postBookName", std::string("Unit 1"));
    // The name stays empty on purpose: getParentsPhoneByAlias must send "sd" followed by an empty
    // text, not "sd" alone.
    auto student = std::make_shared<Student>();
    student->domainId = "sd";
    // No answers are set, so the seventh and last parameter of submitAnswer is expected as an
    // empty text after "600".
    auto answer = std::make_shared<Result>();
    answer->resultType = Result::ListeningReport;
    answer->bookIndexID = 8;
    answer->lessonId = 81;
    answer->homeworkId = 600;
    // The ninth and eleventh texts are filled in by the sender, so their being empty does not
    // matter. The empty fifth, sixth, eighth and tenth must arrive as empty entries, or the time
    // in twelfth place would move forward.
    const StudyGameResult study{"0", "10", "60000", "10", "", "", "90", "", "", "", "", "2026-12-12 10:00:00"};
    // Here the empty fifth text stands directly before "1,2". If it were dropped, the server would
    // read "1,2" as the fifth value.
    const StudyGameResult perfectGame{"0", "20", "50000", "20", "", "1,2", "100", "80", "", "request", "", "2026-12-12"};
    // In contrast to the missing values above, an empty text here never ends or shortens the list.
    // For example, getWordRank("", "2", "") still sends five parameters, the last of them empty.
    const std::vector<Case> cases = {
        {"own game page with an empty challenge id", [](RequestManager& m) { m.loadGameWordWithPage("1", ""); }, "getGameWordsMess", {"42", "Unit 1", "1", ""}},
        {"study round result", [=](RequestManager& m) { m.getFinishGameResult(study); }, "getFinishGameResult",
         {"0", "10", "60000", "10", "", "", "90", "", "42", "", "Unit 1", "2026-12-12 10:00:00"}},
        {"perfect game round result", [=](RequestManager& m) { m.getFinishGameResult(perfectGame); }, "getFinishGameResult",
         {"0", "20", "50000", "20", "", "1,2", "100", "80", "42", "request", "Unit 1", "2026-12-12"}},
        {"word ranking", [](RequestManager& m) { m.getWordRank("", "2", ""); }, "getWordRankingMess", {"42", "dom7", "", "2", ""}},
        {"challenge without a round id", [](RequestManager& m) { m.saveChallengeWithFriendID("", ""); }, "getSaveChallengeResult", {"", "42", "", "Unit 1"}},
        {"invitation answer", [](RequestManager& m) { m.saveInviteResult("", "c2"); }, "getInviteResult", {"", "c2"}},
        {"empty signature", [](RequestManager& m) { m.moodSpitWithMoodContent(""); }, "moodSpit", {"dom7", "pupil", "secret", "42", ""}},
        {"self-reported answer without answers", [=](RequestManager& m) { TransferCenter::attach(m.shared_from_this())->upLoadResult(answer); },
         "submitAnswer", {"dom7", "42", "3", "8", "81", "600", ""}},
        {"quick registration", [](RequestManager& m) { m.getQuickRegister({"qd", "", "qp", ""}); }, "quickRegister", {"qd", "", "qp", ""}},
        {"parents' phone of a pupil without a name", [=](RequestManager& m) { m.getParentsPhoneByAlias(student); }, "getParentsPhoneByAlias", {"sd", ""}},
        {"password change", [](RequestManager& m) { m.modifyPassword("d", "", "o", "", "n"); }, "modifyPassword", {"d", "", "o", "", "n"}},
        {"parents' phone binding", [](RequestManager& m) { m.bindParentsPhone("", "136", "", "", ""); }, "bindParentsPhone", {"", "136", "", "", ""}},
        {"feedback", [](RequestManager& m) { m.submitFeedback("", "139", "x"); }, "getFeedbackOfPatriarch", {"dom7", "pupil", "secret", "", "139", "x"}},
        {"notebook page", [](RequestManager& m) { m.getNotepadWordMess(""); }, "getNotepadWordMess", {"42", ""}},
        {"review without words", [](RequestManager& m) { m.getReviewWordResult("", "0"); }, "getReviewWordResult", {"", "0"}},
        {"friend search", [](RequestManager& m) { m.getFriendByKey(""); }, "findPersonByKey", {"dom7", "pupil", "secret", ""}},
        {"province", [](RequestManager& m) { m.getCity(""); }, "getCities", {""}, Site::Central},
        {"practice without a word list", [](RequestManager& m) {
             // Cleared when the case is sent, not when the table is built. The case has to stay
             // last, because earlier ones expect "Unit 1" from the same shared object.
             TwoMinutesInfo::sharedInstance()->currentWordList.clear();
             m.getPractiseMess();
         }, "getPractiseMess", {"42", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        // The returned request is not needed, as these cases differ only in what sendAndCheck
        // itself compares.
        sendAndCheck(c);
    }
}

TEST_F(RequestCatalogueTest, ScoreReportSentAsMultiScoreComesBackAsType32)
{
    // A result of 1 counts as an accepted score, which is what lets the recordings upload start.
    server.setReply("multiScore", {200, "{'result':1}"});
    auto result = std::make_shared<Result>();
    std::shared_ptr<Result> uploaded;
    // Stands in for the real upload and just keeps the record it is given. The test can then
    // decide when the upload ends by calling fileUploaderDidFinish itself.
    manager->setRecordingsUploadStarter([&](const std::shared_ptr<Result>& r) { uploaded = r; });
    manager->sendRequest(kRequestTypeMultiScore, {"a"}, result);
    // The loop has to run here, since the reply is handled on it and the starter is called only
    // after that.
    ASSERT_TRUE(env.loop().runUntil([&] { return uploaded != nullptr; }, kWait));
    EXPECT_EQ(server.requests().front().action, "multiScore");
    EXPECT_TRUE(result->isScoreResultUpload);
    // Without this pause the check below could pass merely because a report that comes too early
    // had not arrived yet.
    settle();
    EXPECT_TRUE(delegate->heard.empty()) << "the score report waits for the recordings upload";
    manager->fileUploaderDidFinish(result);
    ASSERT_EQ(delegate->heard.size(), 1u);
    // Sent as kRequestTypeMultiScore but reported as kRequestTypeRecordScore, so a listener has to
    // wait for the latter. The same Result comes back both as the result and as the user data.
    EXPECT_EQ(delegate->heard[0].type, kRequestTypeRecordScore);
    EXPECT_EQ(delegate->heard[0].result.object<Result>(), result);
    EXPECT_EQ(delegate->heard[0].userData.object<Result>(), result);
}

TEST_F(RequestCatalogueTest, UploadEndingWithoutListenersShowsItsAlert)
{
    std::vector<std::string> alerts;
    // Joins the three texts so that one comparison covers title, message and button.
    manager->setAlertPresenter([&](const std::string& title, const std::string& message, const std::string& button) {
        alerts.push_back(title + "|" + message + "|" + button);
    });
    auto result = std::make_shared<Result>();
    // With a delegate registered, the failure goes to it and no alert appears.
    manager->fileUploaderDidFail(result, nullptr);
    ASSERT_EQ(delegate->heard.size(), 1u);
    EXPECT_TRUE(alerts.empty());
    // From here nobody listens, so the same two outcomes must show up as alerts, in the order in
    // which they are raised.
    manager->removeAllDelegate();
    manager->fileUploaderDidFinish(result);
    manager->fileUploaderDidFail(result, nullptr);
    EXPECT_EQ(alerts, (std::vector<std::string>{
                          "成功|恭喜上传成功!|确定",
                          "提示|上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!|确定"}));
}

TEST_F(RequestCatalogueTest, FileTransfersGetTheirAddresses)
{
    std::vector<std::pair<int, std::string>> started;
    // Records type and address instead of transferring anything, so the checks below concern only
    // how an address is made.
    manager->setFileTransferStarter([&](int type, const std::string& url, const RequestObject&) { started.emplace_back(type, url); });
    auto book = std::make_shared<Book>();
    // A bare file name, which is placed under /covers/ on the account's server.
    book->imageSrc = "cover7.png";
    auto lesson = std::make_shared<Lesson>();
    lesson->lessonId = 77;
    // A complete address, which downloadExamMP3 must pass on unchanged. downloadLog2Zip ignores it
    // and builds its own from the lesson ID, giving /wavMetaLog/77.zip.
    lesson->mp3Url = "http://media.example/77.mp3";
    manager->downLoadBookImage(book);
    manager->downloadLog2Zip(lesson);
    manager->downloadExamMP3(lesson);
    manager->downloadLessonPackage(lesson);
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].second, server.baseUrl() + "/covers/cover7.png");
    EXPECT_EQ(started[1].second, server.baseUrl() + "/wavMetaLog/77.zip");
    EXPECT_EQ(started[2].second, "http://media.example/77.mp3");
    EXPECT_EQ(started[3].first, kRequestTypeDownloadEncryptedById);
    // rfind with position 0 returns 0 only if the address starts with this prefix. The message
    // after "msg=" is not compared.
    EXPECT_EQ(started[3].second.rfind(server.baseUrl() + "/estore/webinterface/webcall.action?msg=", 0), 0u);
    // The status and the zero progress are set by the calls themselves, since the starter above
    // moves no data.
    EXPECT_EQ(lesson->status, Lesson::kStatusDownloading);
    EXPECT_EQ(lesson->downloadProgress, 0.0);
    // Without a book there is no address to build. The failure is heard before the call returns,
    // so the test does not run the loop first.
    manager->downLoadBookImage(nullptr);
    ASSERT_EQ(delegate->heard.size(), 1u);
    EXPECT_TRUE(delegate->heard[0].failed);
    EXPECT_EQ(delegate->heard[0].type, kRequestTypeDownLoadBookImage);
}

// The account requests that may name their school reach that school's server with its domain
// code as "salt1", for that one request: the account's school stays as it was and the next
// request without a school goes to it again.
TEST_F(RequestCatalogueTest, AccountRequestsNamingASchoolGoThereForThatRequestOnly)
{
    // A second server stands for the other school, so a request that goes to the wrong one shows
    // up in the wrong list.
    schoolserver::SchoolServer schoolB;
    schoolB.start();
    const RequestSchool school{schoolB.baseUrl(), "schoolB"};
    auto student = std::make_shared<Student>();
    student->domainId = "schoolB";
    student->userName = "stu";
    student->passWord = "pw";
    // The lambdas capture by reference, so the student and the school must outlive the loop below.
    const std::vector<Case> cases = {
        {"getLogin", [&](RequestManager& m) { m.getLogin(student, school); }, "parloraLogin", {"schoolB", "stu", "pw"}},
        {"getParentsPhoneByAlias", [&](RequestManager& m) { m.getParentsPhoneByAlias(student, school); }, "getParentsPhoneByAlias", {"schoolB", "stu"}},
        {"getQuickRegister", [&](RequestManager& m) { m.getQuickRegister({"qd", "qu", "qp", "qn"}, school); }, "quickRegister", {"qd", "qu", "qp", "qn"}},
        {"sendSmsVerifyCode", [&](RequestManager& m) { m.sendSmsVerifyCode("137", "d", "u", school); }, "sendSmsVerifyCode", {"137", "d", "u"}},
        {"resetPassword", [&](RequestManager& m) { m.resetPassword("d", "u", "n", "1", "t", school); }, "resetPassword", {"d", "u", "n", "1", "t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        // Both lists are emptied, so that the counts in this round say nothing about the case
        // before.
        schoolB.clearRequests();
        server.clearRequests();
        c.send(*manager);
        ASSERT_TRUE(schoolB.waitForRequests(1, kWait));
        const auto request = schoolB.requests().front();
        EXPECT_EQ(request.site, Site::School);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.paras, nlohmann::json(c.paras));
        // The salt follows the named school, while the device address still comes from the
        // account.
        EXPECT_EQ(request.envelope.value("salt1", ""), "schoolB");
        EXPECT_EQ(request.envelope.value("device", ""), "AA-BB-CC-DD-EE-FF");
        // The next request without a school goes to the account's school with its domain.
        const nlohmann::json envelope = sendAndCheck({"then the account's school", [&](RequestManager& m) { m.getLogin(student); },
                                                      "parloraLogin", {"schoolB", "stu", "pw"}})
                                            .envelope;
        // The login parameters still say "schoolB", because they come from the student. The salt
        // must not follow them: with no school named, it is the account's "dom7" again.
        EXPECT_EQ(envelope.value("salt1", ""), "dom7");
        // Still the one request from above, so the second login did not go to the other school.
        EXPECT_EQ(schoolB.requests().size(), 1u);
    }
    // The account is read again after all the cases, because a sender that switched its school for
    // a moment and failed to put it back would redirect later requests.
    EXPECT_EQ(account().schoolUrl, server.baseUrl());
    EXPECT_EQ(account().domainId, "dom7");
    schoolB.stop();
}

TEST_F(RequestCatalogueTest, ASchoolWithoutDomainCodeSendsTheDefaultSaltNotTheAccountsDomain)
{
    // The address is that of the account's own server, so the salt alone can show whether the
    // empty domain code was respected.
    const nlohmann::json envelope =
        sendAndCheck({"sendSmsVerifyCode", [&](RequestManager& m) { m.sendSmsVerifyCode("137", "d", "u", RequestSchool{server.baseUrl(), ""}); },
                      "sendSmsVerifyCode", {"137", "d", "u"}})
            .envelope;
    // Falling back to the account would give "dom7" here. A named school without a code gets the
    // default salt instead, as an account without a domain does.
    EXPECT_EQ(envelope.value("salt1", ""), "d3f1");
}

}  // namespace request_catalogue_test
