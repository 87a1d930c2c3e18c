#include "core/request/RequestFixture.h"

#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/BookCategory.h"
#include "core/BookListParameter.h"
#include "core/BookListResponse.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/Student.h"
#include "core/StoragePaths.h"
#include "core/MoreApplicationInfo.h"
#include "core/request/CardExamDataParser.h"
#include "core/transfer/EVImageCache.h"
#include "core/transfer/EncodedImage.h"
#include "core/transfer/TestImages.h"
#include "core/request/CommonAcion.h"
#include "core/vocabulary/ErrorWord.h"
#include "core/request/DataParser.h"
#include "core/request/HomeworkInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "core/request/RequestEnvelope.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Base64.h"
#include "schoolserver/EnvelopeDecoder.h"
#include "support/WaitFor.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Reply = schoolserver::SchoolServer::Reply;

TEST(CommonAcionTest, UnwrapsTheFirstCompleteWrapperOnly)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"head<real>{'a':1}</real>tail", "{'a':1}"},
        {"<real>one</real><real>two</real>", "one"},
        {"<real></real>", ""},
        {"no wrapper", "no wrapper"},
        {"<real>open only", "<real>open only"},
        {"</real>close first<real>", "</real>close first<real>"},
        {"<real\xff>not utf-8</real>", "<real\xff>not utf-8</real>"},
    };
    for (const auto& [reply, expected] : cases)
        EXPECT_EQ(CommonAcion::filterCharacter(reply), expected) << reply;
    EXPECT_FALSE(CommonAcion::filterCharacterWithString(std::nullopt));
}

TEST(RequestEnvelopeTest, WireTextSurvivesQueryDecodingAndKeepsQuotesAsTheServersRead)
{
    AppInfo info;
    info.domainId = "dom";
    fnd::Configuration configuration({{"envelope", {{"salt2", "s4lt"}}}}, nlohmann::json::object());
    // "???>" (written in two pieces, so that the compiler reads no trigraph) gives Base64 with '/' and '+' in it;
    // the double quote becomes a single quote.
    const nlohmann::json envelope = RequestEnvelope::build("act", {"??" "?>", "say \"hi\"", "中文"}, info, configuration);
    const std::string wire = RequestEnvelope::wireText(envelope);
    const std::string query = RequestEnvelope::queryValue(wire);
    EXPECT_EQ(query.find_first_of("+/="), std::string::npos);
    const auto decoded = schoolserver::EnvelopeDecoder::decode(wire);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["paras"], nlohmann::json({"??" "?>", "say 'hi'", "中文"}));
    EXPECT_EQ(fnd::Base64::decode(wire)->find('"'), std::string::npos);
}

TEST(RequestManagerNamesTest, SharedAndMissingActionNames)
{
    EXPECT_EQ(RequestManager::requestNameWithType(1), RequestManager::requestNameWithType(71));
    EXPECT_EQ(RequestManager::requestNameWithType(2), RequestManager::requestNameWithType(70));
    EXPECT_EQ(RequestManager::requestNameWithType(57), RequestManager::requestNameWithType(67));
    for (int type : {4, 8, 15, 16, 33, 42, 95, -1})
        EXPECT_FALSE(RequestManager::requestNameWithType(type)) << type;
    EXPECT_EQ(RequestManager::urlEncode("a b:/?#[]@!$'()*+,;=é"),
              "a%20b%3A%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2B%2C%3B%3D%C3%A9");
    EXPECT_EQ(DataParser::classWithType(33), "DataParser");
    EXPECT_EQ(DataParser::classWithType(34), "RecordScoreDataParser");
    EXPECT_EQ(DataParser::classWithType(200), "DataParser");
}

// A parser that waits inside its parse step until a second one is running too.
class MeetingParser : public DataParser {
public:
    MeetingParser(std::atomic<int>& running, std::weak_ptr<DataParserDelegate> delegate)
        : DataParser("[]", kRequestTypeGetWordLists, std::move(delegate)), running_(running) {}
    bool met = false;
    std::thread::id thread;

protected:
    void parse() override
    {
        thread = std::this_thread::get_id();
        ++running_;
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (running_ < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        met = running_ >= 2;
        DataParser::parse();
    }

private:
    std::atomic<int>& running_;
};

class ParserQueueTest : public RequestFixture {};

TEST_F(ParserQueueTest, TwoParsesRunAtOnceAndReportOnTheMainLoop)
{
    std::atomic<int> running{0};
    auto first = std::make_shared<MeetingParser>(running, manager);
    auto second = std::make_shared<MeetingParser>(running, manager);
    for (const auto& parser : {first, second})
        manager->parserQueue().addOperation([parser](const fnd::Operation&) { parser->main(); });
    ASSERT_TRUE(waitForReports(2));
    EXPECT_TRUE(first->met);
    EXPECT_TRUE(second->met);
    EXPECT_NE(first->thread, std::this_thread::get_id());
    for (const Heard& heard : delegate->heard) {
        EXPECT_FALSE(heard.failed);
        EXPECT_TRUE(heard.onMainLoop);
    }
}

class ParserKindTest : public RequestFixture {
protected:
    const Heard& reply(const std::string& action, const std::string& body, const std::function<void()>& send)
    {
        delegate->heard.clear();
        server.setReply(action, {200, body});
        send();
        EXPECT_TRUE(waitForReports(1));
        return delegate->heard.front();
    }
};

TEST_F(ParserKindTest, BookListsCategoriesAndLessonsBecomeModels)
{
    auto page = std::make_shared<BookListParameter>();
    page->pageIndex = 2;
    const Heard& books = reply("getBooksByDomain", "[{'bookID':5,'bookName':'Go','bookIndexInSeries':'3'},7]",
                               [&] { manager->getBookList(page); });
    auto response = books.result.object<BookListResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->requestParameter, page);
    ASSERT_EQ(response->bookList.size(), 1u);
    EXPECT_EQ(response->bookList[0]->bookName, "Go");

    const Heard& categories = reply("getBookType", "[{'typeId':7,'typeName':'b'},{'typeId':2,'typeName':'a'}]", [&] { manager->getBookListCategory(); });
    ASSERT_FALSE(categories.failed);
    const auto& kept = DataSource::sharedDataSource()->appSetting()->allBookCategory;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]->categoryID, 2);

    auto book = std::make_shared<Book>();
    book->bookIndexID = 12;
    const Heard& lessons = reply("getLessonsByBookIdByOrder", "[{'lessonId':'12','lessonName':'Tom@s day'}]",
                                 [&] { manager->getBookInfo(book); });
    EXPECT_EQ(lessons.result.object<Book>(), book);
    ASSERT_EQ(book->lessons.size(), 1u);
    EXPECT_EQ(book->lessons[0]->lessonName, "Tom's day");
    EXPECT_EQ(book->lessons[0]->status, Lesson::kStatusDownloadable);

    const Heard& notArray = reply("getBookType", "{'a':1}", [&] { manager->getBookListCategory(); });
    EXPECT_TRUE(notArray.failed);
    EXPECT_EQ(notArray.error, nullptr);
}

TEST_F(ParserKindTest, ScoreAndTelephoneRepliesDecideSuccess)
{
    struct Case {
        const char* body;
        bool succeeds;
    };
    for (const Case& c : {Case{"{'result':2}", true}, Case{"{'result':'1'}", true}, Case{"{'result':0}", false},
                          Case{"[1]", false}}) {
        SCOPED_TRACE(c.body);
        auto dictation = std::make_shared<Result>();
        dictation->resultType = Result::Dictation;
        const Heard& heard = reply("listenScore2", c.body, [&] {
            manager->sendRequest(kRequestTypeListenScore2, {}, dictation);
        });
        EXPECT_EQ(heard.failed, !c.succeeds);
        EXPECT_EQ(dictation->isResultUpload, c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(heard.result.object<Result>(), dictation);
        }
    }
    // Answer uploads fail only on a status of 2 or 3.
    for (const Case& c : {Case{"{}", true}, Case{"{'status':'1'}", true}, Case{"{'status':1}", true},
                          Case{"{'status':2}", false}, Case{"{'status':'3'}", false}, Case{"[1]", false}}) {
        SCOPED_TRACE(c.body);
        auto answer = std::make_shared<Result>();
        answer->resultType = Result::ListeningReport;
        const Heard& heard = reply("submitAnswer", c.body, [&] {
            manager->sendRequest(kRequestTypeSubmitAnswer, {}, answer);
        });
        EXPECT_EQ(heard.failed, !c.succeeds);
        EXPECT_EQ(answer->isResultUpload, c.succeeds);
    }

    const Heard& bound = reply("boundPhoneNum", "{'result':'SUCCESS'}", [&] { manager->bindTelephonenNumber("139"); });
    ASSERT_FALSE(bound.failed);
    EXPECT_EQ(DataSource::sharedDataSource()->bindTelephoneNumber, "139");
    const Heard& refused = reply("boundPhoneNum", "{'result':'fail'}", [&] { manager->bindTelephonenNumber("138"); });
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(DataSource::sharedDataSource()->bindTelephoneNumber, "139");

    const Heard& mac = reply("genUniqueMac", "{'reuslt':'11-22-33-44-55-66'}", [&] { manager->genMacAddress(); });
    ASSERT_NE(mac.result.json(), nullptr);
    EXPECT_EQ(*mac.result.json(), "11-22-33-44-55-66");
}

// Records the result a parser reports.
class ResultCatcher : public DataParserDelegate {
public:
    void parserDidFail(const std::shared_ptr<DataParser>&, const RequestErrorPtr&) override { failed = true; }
    void parserDidFinish(const std::shared_ptr<DataParser>&, const RequestObject& value) override { result = value; }
    bool failed = false;
    RequestObject result;
};

TEST_F(ParserKindTest, ListeningLessonsAreLookedUpInTheFolderOfTheAccountThatAsked)
{
    const auto folder = std::filesystem::path(*EVGetPathWithType(EVPathTypeExamMP3Dir));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "12_5.mp3") << "id3";
    auto catcher = std::make_shared<ResultCatcher>();
    auto parser = DataParser::parserWithData(R"({"status":0,"bookId":12,"examList":[{"examId":5}]})",
                                             kRequestTypeGetExamList, catcher);
    account().userId = 43;  // another pupil signs in before the parser queue runs the parse
    std::thread([parser] { parser->main(); }).join();
    ASSERT_TRUE(env.loop().runUntil([&] { return catcher->failed || catcher->result.object<std::vector<std::shared_ptr<Lesson>>>(); }, kWait));
    auto lessons = catcher->result.object<std::vector<std::shared_ptr<Lesson>>>();
    ASSERT_TRUE(lessons);
    ASSERT_EQ(lessons->size(), 1u);
    EXPECT_EQ((*lessons)[0]->status, Lesson::kStatusReady);
}

TEST_F(ParserKindTest, WordPagesFillTheRoundAndTheRoundIdIsKept)
{
    auto info = TwoMinutesInfo::sharedInstance();
    info->currentWordList = "Unit 1";
    info->setIsCompleted(true);
    const Heard& page = reply("getStudyWordsMess",
                              "[{'wordID':'w@@@1','wordEN':'it@@@s','wordCN':'x','img':'i','mp3':'m@@@','options':['a@@@b','it@@@s','d','e'],'type':2}]",
                              [&] { manager->loadStudyWordWithPage("1"); });
    ASSERT_FALSE(page.failed);
    EXPECT_FALSE(info->isCompleted());
    ASSERT_EQ(info->wordsArray.size(), 1u);
    const Word& word = *info->wordsArray[0];
    EXPECT_EQ(word.wordID, "w@@@1");
    EXPECT_EQ(word.wordEN, "it's");
    EXPECT_EQ(word.mp3, "m@@@");
    EXPECT_EQ(word.options[0], "a'b");
    EXPECT_EQ(word.type, 2u);
    EXPECT_EQ(info->isWordCompleted, TwoMinutesInfo::PageReceived);

    // Words no option answers leave the round, but a page of them does not end the list.
    reply("getStudyWordsMess",
          "[{'wordID':'3','wordEN':'cat','options':['dog','cow','pig'],'type':2},"
          "{'wordID':'4','wordEN':'cat','options':['dog','cow','pig','hen','cat'],'type':2},{}]",
          [&] { manager->loadStudyWordWithPage("2"); });
    EXPECT_EQ(info->wordsArray.size(), 1u);
    EXPECT_EQ(info->isWordCompleted, TwoMinutesInfo::PageReceived);
    EXPECT_FALSE(info->isListCompleted);

    reply("getStudyWordsMess", "[]", [&] { manager->loadStudyWordWithPage("3"); });
    EXPECT_EQ(info->isWordCompleted, TwoMinutesInfo::PageEmpty);
    EXPECT_TRUE(info->isListCompleted);

    reply("getFinishGameResult", "{'msid':'ms77'}", [&] { manager->sendRequest(kRequestTypeGetFinishGameResult, {}); });
    EXPECT_EQ(info->msid, "ms77");
}

}  // namespace

namespace {

TEST_F(ParserKindTest, ListeningCatalogueAndWrongWordsBecomeRecords)
{
    const Heard& books = reply("getExamBookList",
                               R"({"status":0,"examBookList":[{"bookId":"4","bookName":"Ben@s","indexId":9},3]})",
                               [&] { manager->getExamList(3); });
    auto bookList = books.result.object<std::vector<std::shared_ptr<Book>>>();
    ASSERT_TRUE(bookList);
    ASSERT_EQ(bookList->size(), 1u);
    EXPECT_EQ((*bookList)[0]->bookName, "Ben's");
    EXPECT_EQ((*bookList)[0]->bookIndexID, 9);

    const auto folder = std::filesystem::path(*EVGetPathWithType(EVPathTypeExamMP3Dir));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "12_5.mp3") << "id3";
    const Heard& lessons = reply(
        "getExamList",
        R"({"status":0,"bookId":12,"examList":[{"examId":5,"examName":"A","title":"&nbsp;"},"x",{"examId":"6","mp3Url":"u"}]})",
        [&] { manager->getExamLessonList(12, 3); });
    auto lessonList = lessons.result.object<std::vector<std::shared_ptr<Lesson>>>();
    ASSERT_TRUE(lessonList);
    ASSERT_EQ(lessonList->size(), 2u);
    EXPECT_EQ((*lessonList)[0]->bookIndexID, 12);
    EXPECT_EQ((*lessonList)[0]->status, Lesson::kStatusReady);
    EXPECT_EQ((*lessonList)[0]->title, " ");
    EXPECT_EQ((*lessonList)[1]->lessonIndexID, 1);
    EXPECT_EQ((*lessonList)[1]->status, Lesson::kStatusMissing);
    EXPECT_EQ((*lessonList)[1]->mp3Url, "u");

    const Heard& refused = reply("getExamList", R"({"status":1})", [&] { manager->getExamLessonList(12, 3); });
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(refused.error, nullptr);

    const Heard& words = reply("getWrongWordsMess", "[{'wordID':'7','wordEN':'don@@@t','sentence':'  I don@@@t.\\n'},1]",
                               [&] { manager->getWrongWordWithErrorIDs("7"); });
    auto wrong = words.result.object<std::vector<ErrorWord>>();
    ASSERT_TRUE(wrong);
    ASSERT_EQ(wrong->size(), 1u);
    EXPECT_EQ((*wrong)[0].wordEN, "don't");
    EXPECT_EQ((*wrong)[0].sentence, "I don't.");
}

}  // namespace

namespace {

TEST_F(ParserKindTest, HomeworkListsBecomeRecords)
{
    const Heard& phone = reply("getHomeWorks4Pay",
                               "{'hws':[{'content':'read','teacher':'Li','createDate':'d1','endDate':'2026-12-20 18:00',"
                               "'homeworkLessons':[],'homework':[{'bookId':'3','lessonIndexInBook':0,'lessonId':8,"
                               "'lessonName':'Tom@s'}]},{'content':'作业要求: x'},5]}",
                               [&] { manager->getHomework(); });
    auto homework = phone.result.object<HomeworkInfo::List>();
    ASSERT_TRUE(homework);
    ASSERT_EQ(homework->size(), 2u);
    EXPECT_EQ((*homework)[0]->content, "作业要求: read");
    EXPECT_EQ((*homework)[0]->endDate, "2026-12-20");
    EXPECT_FALSE((*homework)[0]->isShowMore);
    ASSERT_TRUE((*homework)[0]->lessonInfo);
    EXPECT_EQ((*homework)[0]->lessonInfo->at(0)->lessonId, 8);
    EXPECT_EQ((*homework)[0]->lessonInfo->at(0)->lessonName, "Tom's");
    EXPECT_EQ((*homework)[1]->content, "作业要求: x");
    EXPECT_FALSE((*homework)[1]->lessonInfo);

    const Heard& website = reply("getOtherHomeWorks",
                                 "[{'id':4,'title':'Ann@s test','worktype':'1','examId':'e2','content':'<p>go</p>'},'x']",
                                 [&] { manager->getOtherHomework(1); });
    auto other = website.result.object<OtherHomeworkInfo::List>();
    ASSERT_TRUE(other);
    ASSERT_EQ(other->size(), 1u);
    EXPECT_EQ((*other)[0]->otherId, "4");
    EXPECT_EQ((*other)[0]->title, "Ann's test");
    EXPECT_EQ((*other)[0]->content, "<p>go</p>") << "the list keeps the server's mark-up";

    EXPECT_TRUE(reply("getOtherHomeWorks", "{'a':1}", [&] { manager->getOtherHomework(1); }).failed);
}

}  // namespace

namespace {

TEST_F(ParserKindTest, DirectoryLoginAndCardRepliesBecomeRecords)
{
    const Heard& schools = reply("getDomainsByDistrict", "{'info':[{'id':301,'name':'No. 1','url':'https://s1'},0]}",
                                 [&] { manager->getSchool(1, 2); });
    auto schoolList = schools.result.object<std::vector<std::shared_ptr<Student>>>();
    ASSERT_TRUE(schoolList);
    ASSERT_EQ(schoolList->size(), 1u);
    EXPECT_EQ((*schoolList)[0]->domainId, "301");
    EXPECT_EQ((*schoolList)[0]->schoolUrl, "https://s1");

    const Heard& cities = reply("getCities", "{'info':[]}", [&] { manager->getCity("Hunan"); });
    ASSERT_TRUE(cities.result.object<std::vector<std::shared_ptr<Student>>>());
    EXPECT_TRUE(cities.result.object<std::vector<std::shared_ptr<Student>>>()->empty());

    auto student = std::make_shared<Student>();
    student->userName = "typed";
    student->passWord = "kept";
    student->classId = "old";
    const Heard& login = reply("parloraLogin", "{'result':'-2','userId':9,'alias':'real','domain':'d9'}",
                               [&] { manager->getLogin(student); });
    EXPECT_EQ(login.result.object<Student>(), student);
    EXPECT_EQ(student->loginCode, -2);
    EXPECT_EQ(student->userName, "real");
    EXPECT_EQ(student->passWord, "kept");
    EXPECT_EQ(student->classId, "");

    auto card = std::make_shared<Result>();
    const Heard& refused = reply("submitCardAnswer", R"({"status":1})", [&] { manager->submitCardAnswer(card); });
    EXPECT_TRUE(refused.failed);
    EXPECT_FALSE(card->isResultUpload);
    const Heard& taken = reply("submitCardAnswer", R"({"status":"0"})", [&] { manager->submitCardAnswer(card); });
    EXPECT_FALSE(taken.failed);
    EXPECT_TRUE(card->isResultUpload);
}

// A login reply must say how the login went: without a numeric "result" it is a failure and the
// record keeps what was sent, so that it can never pass for an accepted login.
TEST_F(ParserKindTest, LoginReplyWithoutNumericResultFailsAndLeavesTheRecord)
{
    for (const char* body : {"{'userId':9,'alias':'real'}", "{'result':'','alias':'real'}",
                             "{'result':'ok','alias':'real'}", "{'result':null,'alias':'real'}",
                             "{'result':'0x','alias':'real'}", "{'result':[0],'alias':'real'}"}) {
        SCOPED_TRACE(body);
        auto student = std::make_shared<Student>();
        student->userName = "typed";
        student->loginCode = 7;
        const Heard& heard = reply("parloraLogin", body, [&] { manager->getLogin(student); });
        EXPECT_TRUE(heard.failed);
        EXPECT_EQ(heard.error, nullptr);
        EXPECT_EQ(student->userName, "typed");
        EXPECT_EQ(student->loginCode, 7);
    }
    for (const auto& [body, code] : std::vector<std::pair<const char*, std::int64_t>>{
             {"{'result':0}", 0}, {"{'result':' -3 '}", -3}, {"{'result':'+1'}", 1}, {"{'result':-1.0}", -1}}) {
        SCOPED_TRACE(body);
        auto student = std::make_shared<Student>();
        const Heard& heard = reply("parloraLogin", body, [&] { manager->getLogin(student); });
        EXPECT_FALSE(heard.failed);
        EXPECT_EQ(student->loginCode, code);
    }
}

}  // namespace

namespace {

TEST_F(ParserKindTest, AnswerKeysAreReadFromTheExamXml)
{
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<exam><examBookName>Book &amp; co</examBookName><examName>T1</examName>\n"
        "<group><id>g1</id>  <groupType>single</groupType>\n"
        "<choose><id>1</id><answer>A</answer><score>2</score></choose>\n"
        "<choose><id>2</id><answer>BC</answer><score>3</score></choose></group>\n"
        "<group><id>g2</id><choose><id>3</id><answer>D</answer><score>1</score></choose></group></exam>";
    const Heard& heard = reply("getCardExam", nlohmann::json({{"status", 0}, {"exam", xml}}).dump(),
                               [&] { manager->getCardExam(std::make_shared<OtherHomeworkInfo>()); });
    auto key = heard.result.object<CardAnswerInfo>();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->examBookName, "Book & co");
    ASSERT_EQ(key->groupInfos.size(), 2u);
    EXPECT_EQ(key->groupInfos[0].groupId, "g1");
    EXPECT_EQ(key->groupInfos[0].groupType, "single");
    ASSERT_EQ(key->groupInfos[0].titleInfos.size(), 2u);
    EXPECT_EQ(key->groupInfos[0].titleInfos[1].answer, "BC");
    EXPECT_EQ(key->groupInfos[0].titleInfos[1].score, 3);
    EXPECT_EQ(key->groupInfos[1].titleInfos[0].titleId, "3");

    for (const std::string& bad : {std::string("<!DOCTYPE exam [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><exam>&x;</exam>"),
                                   std::string("<exam><group></exam>")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CardExamDataParser::answerKeyFromXml(bad));
    }
    EXPECT_TRUE(reply("getCardExam", R"({"status":0})", [&] { manager->getCardExam(nullptr); }).failed);
}

}  // namespace

namespace {

TEST_F(ParserKindTest, ApplicationPicturesGoToTheImageCache)
{
    auto app = std::make_shared<MoreApplicationInfo>();
    app->imagePath = "app.png";
    app->appImageKey = "app-key";
    const Heard& picture = reply("downloadImg", TestImages::png(6, 4), [&] { manager->downloadAppImage(app); });
    ASSERT_FALSE(picture.failed);
    auto image = picture.result.object<const EncodedImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(EVImageCache::sharedImageCache()->imageWithKey("app-key"), image);

    auto broken = std::make_shared<MoreApplicationInfo>();
    broken->imagePath = "broken.png";
    broken->appImageKey = "broken-key";
    const Heard& page = reply("downloadImg", "<html>error</html>", [&] { manager->downloadAppImage(broken); });
    EXPECT_FALSE(page.failed);
    EXPECT_TRUE(page.result.isNull());
    EXPECT_FALSE(EVImageCache::sharedImageCache()->imageWithKey("broken-key"));
    EVImageCache::purgeSharedImageCache();
}

TEST_F(ParserKindTest, ApplicationPictureOnDiskIsReadInsteadOfFetched)
{
    auto app = std::make_shared<MoreApplicationInfo>();
    app->imagePath = "app.png";
    app->appImageKey = "app-key";
    ASSERT_FALSE(reply("downloadImg", TestImages::png(6, 4), [&] { manager->downloadAppImage(app); }).failed);
    EVImageCache::purgeSharedImageCache();
    server.clearRequests();

    const Heard& local = reply("downloadImg", "<html>error</html>", [&] { manager->downloadAppImage(app); });
    EXPECT_TRUE(server.requests().empty()) << "nothing is fetched";
    ASSERT_FALSE(local.failed);
    EXPECT_EQ(local.type, kRequestTypeDownloadImg);
    EXPECT_EQ(local.userData.object<MoreApplicationInfo>(), app);
    auto image = local.result.object<const EncodedImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bytes(), TestImages::png(6, 4));
    EXPECT_EQ(EVImageCache::sharedImageCache()->imageWithKey("app-key"), image);
    EVImageCache::purgeSharedImageCache();
}

}  // namespace
