// The timed tests' exam books of the local school server: books, papers and package addresses by exam type,
// book and paper, and the listening materials' type left to the data folder's replies.
#include "schoolserver/ExamsSite.h"
#include "SiteFixture.h"

#include <fstream>

namespace exams_site_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Seeds the exam file with two books and checks which books, papers and package addresses the site
// gives for an exam type. The constructor writes that file and two canned replies before start(),
// call() sends an action and parses its JSON, and ids() pulls one field out of a list. Types 1 and
// 2 are answered from the exam file, and type 3 from the canned replies in the webcall folder.
const json kExams = R"({"books": [
  {"bookId": "61", "bookName": "三年级听力", "papers": [
    {"examId": "3101", "examName": "听力一", "examType": "1"},
    {"examId": "3102", "examName": "听说一", "examType": "2"},
    {"examId": "3103", "examName": "答题卡", "examType": "1"}]},
  {"bookId": "64", "bookName": "四年级听说", "papers": [{"examId": "3401", "examName": "听说二", "examType": "2"}]}
]})"_json;

class ExamsSiteTest : public SiteFixture {
protected:
    ExamsSiteTest()
    {
        fs::create_directories(data / "webcall" / "getExamBookList");
        fs::create_directories(data / "webcall" / "getExamList");
        std::ofstream(data / schoolserver::ExamsSite::kFileName) << kExams.dump();
        // Neither type 3 nor book 62 is in the exam file. The reply for the books is named by the
        // type and the reply for the papers by the book.
        std::ofstream(data / "webcall" / "getExamBookList" / "3.json")
            << R"({"status": 0, "examBookList": [{"bookId": 62, "bookName": "泛听"}]})";
        std::ofstream(data / "webcall" / "getExamList" / "62.json") << R"({"status": 0, "bookId": 62, "examList": []})";
        start();
    }

    json call(const std::string& action, const std::vector<std::string>& paras)
    {
        int status = 0;
        const std::string body = webcall(action, paras, &status);
        EXPECT_EQ(status, 200) << action;
        return json::parse(body, nullptr, false);
    }
    std::vector<std::string> ids(const json& list, const char* key)
    {
        std::vector<std::string> found;
        // The field has to be a JSON string; a number or a missing key throws here and fails the
        // test.
        for (const json& item : list) found.push_back(item.at(key).get<std::string>());
        return found;
    }
};

TEST_F(ExamsSiteTest, BooksAndPapersFollowTheExamType)
{
    using Ids = std::vector<std::string>;
    // Book 61 has papers of both types and 64 has type 2 alone, so type 1 drops 64.
    EXPECT_EQ(ids(call("getExamBookList", {"parlora", "1001", "2"})["examBookList"], "bookId"), (Ids{"61", "64"}));
    EXPECT_EQ(ids(call("getExamBookList", {"parlora", "1001", "1"})["examBookList"], "bookId"), (Ids{"61"}));
    EXPECT_EQ(ids(call("getExamList", {"parlora", "1001", "1", "61"})["examList"], "examId"), (Ids{"3101", "3103"}));
    EXPECT_EQ(ids(call("getExamList", {"parlora", "1001", "2", "61"})["examList"], "examId"), (Ids{"3102"}));
    EXPECT_EQ(ids(call("getExamList", {"parlora", "1001", "2", "64"})["examList"], "examId"), (Ids{"3401"}));
    const json unknown = call("getExamList", {"parlora", "1001", "2", "99"});
    // A book that is not in the file is a success with an empty list, not an error.
    EXPECT_EQ(unknown["status"], 0);
    EXPECT_TRUE(unknown["examList"].empty());
    EXPECT_EQ(call("getExamList", {"parlora", "1001", "2", "61"})["examList"][0]["examName"], "听说一");
}

TEST_F(ExamsSiteTest, ThePackageAddressIsOnTheServersOwnBaseForAPaperOfTheTypeAndBook)
{
    const json url = call("getExamUrl", {"parlora", "1001", "2", "61", "3102"});
    EXPECT_EQ(url["status"], 0);
    EXPECT_EQ(url["examUrl"], server.baseUrl() + "/papers/3102.zip");
    // Another type's paper, another book's paper and a made-up id have no address.
    for (const auto& paras : std::vector<std::vector<std::string>>{{"parlora", "1001", "1", "61", "3102"},
                                                                   {"parlora", "1001", "2", "64", "3102"},
                                                                   {"parlora", "1001", "2", "61", "../x"}}) {
        // Paper 3102 is of type 2 in book 61, so the first call fails on the type and the second
        // on the book.
        const json refused = call("getExamUrl", paras);
        EXPECT_EQ(refused["status"], 1) << paras[3] << "/" << paras[4];
        EXPECT_FALSE(refused.contains("examUrl"));
    }
}

TEST_F(ExamsSiteTest, TheListeningMaterialsTypeKeepsTheDataFolderReplies)
{
    const json books = call("getExamBookList", {"parlora", "1001", "3"});
    ASSERT_EQ(books["examBookList"].size(), 1u);
    EXPECT_EQ(books["examBookList"][0]["bookName"], "泛听");
    // The paper list in 62.json is empty, so its numeric bookId is what shows that the folder's
    // reply was used.
    EXPECT_EQ(call("getExamList", {"parlora", "1001", "3", "62"})["bookId"], 62);
}

}  // namespace exams_site_test
