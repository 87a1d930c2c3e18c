// The word game of the local school server over its vocabulary file: every action answered from the data,
// challenges leaving the list when answered, and the parameters kept per action.
#include "schoolserver/VocabularySite.h"
#include "SiteFixture.h"

#include <fstream>
#include <sstream>

namespace vocabulary_site_test {

namespace fs = std::filesystem;
using nlohmann::json;

// The two lists differ on purpose: "四年级词汇" has an entry in "wordPages", the last page of which is
// empty, while "三年级词汇" has none and is answered from "words". "mostTop" is a number among numeric
// strings, so the replies also show that value types are passed on unchanged.
const json kData = R"({
  "wordLists": ["三年级词汇", "四年级词汇"],
  "progress": {"bestScore": "268", "notepadNum": "3"},
  "challenges": [{"realname": "韩梅梅", "score": "240", "bookName": "三年级词汇", "demandId": "韩梅梅挑战了《三年级词汇》$$$5001"},
                 {"realname": "李雷", "score": "200", "bookName": "四年级词汇", "demandId": "李雷挑战了《四年级词汇》$$$5002"}],
  "practice": {"wordsTotal": "120", "playTimes": [{"time": "1", "myError": "5"}]},
  "targetScore": "260",
  "friends": [{"userId": "1002", "userName": "韩梅梅"}],
  "scorePages": [[{"userId": "1003", "exerciseCount": "312"}], [{"userId": "1009", "exerciseCount": "120"}]],
  "masters": [{"userId": "1003", "exerciseCount": "860"}],
  "words": [{"wordID": "1", "wordEN": "apple"}],
  "wordPages": {"四年级词汇": [[{"wordID": "2", "wordEN": "pear"}], [{"wordID": "3", "wordEN": "plum"}], []]},
  "mostTop": 4
})"_json;

class VocabularySiteTest : public SiteFixture {
protected:
    // The data file is in place before start(), so the server never runs without it.
    VocabularySiteTest()
    {
        fs::create_directories(data);
        std::ofstream(data / schoolserver::VocabularySite::kFileName) << kData.dump();
        start();
    }

    // Posts one action and gives back its parsed reply. EXPECT is used because ASSERT cannot
    // return from a function with a result, so a wrong status is reported and parsing still goes
    // on.
    json call(const std::string& action, const std::vector<std::string>& paras)
    {
        int status = 0;
        const std::string body = webcall(action, paras, &status);
        EXPECT_EQ(status, 200) << action;
        // With exceptions off, a body that is not JSON becomes a discarded value, which equals
        // none of the expected replies.
        return json::parse(body, nullptr, false);
    }

    json pendingIds()
    {
        json ids = json::array();
        // The reply needs a name here: the loop walks a reference inside it, and a temporary would
        // be gone before the first step. Each use of this helper also adds a line to the kept
        // "getPersonWordMess" file.
        const json progress = call("getPersonWordMess", {"1001", "parlora"});
        for (const json& challenge : progress[0]["challenge"])
            ids.push_back(challenge["demandId"]);
        return ids;
    }

    // Reads back one JSON array of parameters per line, in the order the calls were made. A
    // missing file gives an empty result, while a malformed line throws and fails the test.
    std::vector<json> kept(const std::string& action) const
    {
        std::vector<json> lines;
        std::ifstream in(data / "received" / "vocabulary" / (action + ".jsonl"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(json::parse(line));
        return lines;
    }
};

TEST_F(VocabularySiteTest, EachActionAnswersFromTheData)
{
    const json progress = call("getPersonWordMess", {"1001", "parlora"});
    EXPECT_EQ(progress[0]["bestScore"], "268");
    EXPECT_EQ(progress[0]["notepadNum"], "3");
    EXPECT_EQ(progress[0]["challenge"].size(), 2u);
    EXPECT_EQ(call("getWordLists", {"1001"}), json::parse(R"([{"info": ["三年级词汇", "四年级词汇"]}])"));
    EXPECT_EQ(call("getPractiseMess", {"1001", "三年级词汇"})[0]["wordsTotal"], "120");
    // This reply is a bare object, whereas the word lists and progress replies wrap theirs in a
    // one-element array.
    EXPECT_EQ(call("getTargetScore", {"1001", "三年级词汇"}), json({{"score", "260"}}));
    EXPECT_EQ(call("getMyFrindsMess", {"1001", "parlora"}), kData["friends"]);
    EXPECT_EQ(call("getStudyWordsMess", {"1001", "三年级词汇", "1"}), kData["words"]);
    // Without pages of its own, the list counts as a single page, so page 1 holds all of "words"
    // and page 2 is empty.
    EXPECT_EQ(call("getStudyWordsMess", {"1001", "三年级词汇", "2"}), json::array()) << "one page of words";
    EXPECT_EQ(call("getGameWordsMess", {"1001", "三年级词汇", "1", ""}), kData["words"]);
}

TEST_F(VocabularySiteTest, WordPagesFollowTheListAndRoundResultsGetNewIds)
{
    struct Case {
        const char* action;
        std::vector<std::string> paras;
        json expected;
    };
    // Indexing a const json with a missing key is undefined, so this list must stay in kData.
    const json& pages = kData["wordPages"]["四年级词汇"];
    // Pages count from 1, so "2" gives pages[1]. A stored empty page ("3"), a page past the end
    // ("9") and a page that is no number ("x") all give an empty array with status 200.
    const Case cases[] = {
        {"getStudyWordsMess", {"1001", "四年级词汇", "1"}, pages[0]},
        {"getStudyWordsMess", {"1001", "四年级词汇", "2"}, pages[1]},
        {"getStudyWordsMess", {"1001", "四年级词汇", "3"}, json::array()},
        {"getStudyWordsMess", {"1001", "四年级词汇", "9"}, json::array()},
        {"getStudyWordsMess", {"1001", "四年级词汇", "x"}, json::array()},
        {"getGameWordsMess", {"1001", "四年级词汇", "2", ""}, pages[1]},
        {"getGameWordsMess", {"1001", "三年级词汇", "1", ""}, kData["words"]},
    };
    for (const Case& c : cases) EXPECT_EQ(call(c.action, c.paras), c.expected) << c.action << " " << c.paras[2];

    // Round ids count up with each call, whatever the first parameter: "ms1" for the first round,
    // "ms2" for the next.
    EXPECT_EQ(call("getFinishGameResult", {"0", "9"}), json({{"msid", "ms1"}, {"mostTop", 4}}));
    EXPECT_EQ(call("getFinishGameResult", {"1", "9"})["msid"], "ms2");
    EXPECT_EQ(kept("getFinishGameResult").size(), 2u);
}

TEST_F(VocabularySiteTest, RankingsPageTheScoresAndGiveTheMastersAtOnce)
{
    struct Case {
        std::vector<std::string> paras;
        json expected;
    };
    // The third parameter picks the table: "0" gives the score pages, "1" the masters. The fifth
    // is the page, counted from 1, so "2" gives scorePages[1]; "3" is past the two pages and, like
    // "x", gives an empty array.
    const Case cases[] = {
        {{"1001", "parlora", "0", "2", "1"}, kData["scorePages"][0]},
        {{"1001", "parlora", "0", "0", "2"}, kData["scorePages"][1]},
        {{"1001", "parlora", "0", "2", "3"}, json::array()},
        {{"1001", "parlora", "0", "2", "x"}, json::array()},
        {{"1001", "parlora", "1", "2", "1"}, kData["masters"]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("getWordRankingMess", c.paras), c.expected) << c.paras[2] << " " << c.paras[4];
}

TEST_F(VocabularySiteTest, AnsweredChallengesLeaveTheListAndSentOnesAreKept)
{
    // The answer names the challenge by its whole "demandId", and only that one goes: 5002 leaves,
    // 5001 stays.
    EXPECT_EQ(call("getInviteResult", {"1", "李雷挑战了《四年级词汇》$$$5002"}), json({{"status", "1"}, {"result", 1}}));
    EXPECT_EQ(pendingIds(), json::array({"韩梅梅挑战了《三年级词汇》$$$5001"})) << "the declined one left";
    // An id that matches no challenge leaves the list as it was, though the call is still kept, as
    // checked below.
    call("getInviteResult", {"1", "unknown"});
    EXPECT_EQ(pendingIds().size(), 1u);
    // Fetching game words with a challenge id as the fourth parameter counts as accepting it, so
    // this also empties the list.
    call("getGameWordsMess", {"1001", "三年级词汇", "1", "韩梅梅挑战了《三年级词汇》$$$5001"});
    EXPECT_EQ(pendingIds(), json::array()) << "the accepted one left";

    EXPECT_EQ(call("getSaveChallengeResult", {"1002,1005", "1001", "77", "三年级词汇"}), json({{"status", "1"}}));
    EXPECT_EQ(call("getSaveChallengeResult", {"1003", "1001", "78", "三年级词汇"}), json({{"status", "1"}}));
    const std::vector<json> sent = kept("getSaveChallengeResult");
    ASSERT_EQ(sent.size(), 2u);
    // Parameters are kept as sent: "1002,1005" stays one string and is not split into two pupils.
    EXPECT_EQ(sent[0], json::array({"1002,1005", "1001", "77", "三年级词汇"}));
    // The extra parentheses stop the macro from taking the commas inside the braces as argument
    // separators.
    EXPECT_EQ(kept("getInviteResult"),
              (std::vector<json>{json::array({"1", "李雷挑战了《四年级词汇》$$$5002"}), json::array({"1", "unknown"})}));
    // One line for each of the three pendingIds() calls above; another such call in this test
    // changes the count.
    EXPECT_EQ(kept("getPersonWordMess").size(), 3u);
}


// A notebook per pupil: wrong words by id and by finished round, additions (each word once), pages of 25,
// review and delete, and "notepadNum" following the notebook.
class VocabularyNotebookTest : public VocabularySiteTest {
protected:
    // The base constructor has already written kData and started the server, so the file is
    // overwritten first and the site then installed again on the same server. The local "data"
    // hides the fixture's folder, hence "this->data".
    VocabularyNotebookTest()
    {
        json data = kData;
        data["words"] = json::array();
        // Thirty words are enough to fill a notebook page of 25 and run over into a second.
        for (int i = 1; i <= 30; ++i)
            data["words"].push_back({{"wordID", std::to_string(i)}, {"wordEN", "w" + std::to_string(i)},
                                     {"wordCN", "词"}, {"sentence", "A w" + std::to_string(i) + "."}, {"img", "p.png"}});
        data.erase("wordPages");
        data["notebooks"] = {{"1001", json::array({{{"wordEN", "pear"}, {"reviewCount", "1"}}})}};
        std::ofstream(this->data / schoolserver::VocabularySite::kFileName) << data.dump();
        notebookSite = schoolserver::VocabularySite::install(server, this->data, {});
    }

    std::vector<std::string> listed(const std::string& user, const std::string& page)
    {
        std::vector<std::string> words;
        for (const json& entry : call("getNotepadWordMess", {user, page})) words.push_back(entry["wordEN"]);
        return words;
    }
    // The conversion to std::string throws if the count is sent as a number, so this also holds
    // the reply to its string form.
    std::string notepadNum(const std::string& user) { return call("getPersonWordMess", {user, "parlora"})[0]["notepadNum"]; }

    std::shared_ptr<schoolserver::VocabularySite> notebookSite;
};

TEST_F(VocabularyNotebookTest, AddListReviewAndDeleteChangeTheNotebook)
{
    // The count comes from the seeded one-word notebook, not from the "3" in the progress data; a
    // pupil without a notebook gets "0".
    EXPECT_EQ(notepadNum("1001"), "1");
    EXPECT_EQ(notepadNum("1002"), "0");
    const json wrong = call("getWrongWordsMess", {"2,x,3"});
    ASSERT_EQ(wrong.size(), 2u) << "unknown ids are skipped";
    // Wrong words come without "img", which the notebook entries further down do carry.
    EXPECT_EQ(wrong[0], json({{"wordID", "2"}, {"wordEN", "w2"}, {"wordCN", "词"}, {"sentence", "A w2."}}));
    // The fifth parameter holds the ids of the words missed and the ninth the pupil, so "4,5"
    // gives 1002 two error words and 1001 none.
    call("getFinishGameResult", {"2", "6", "30", "0", "4,5", "1", "80", "8", "1002", ""});
    EXPECT_EQ(call("getErrorWordsMess", {"1002", "三年级词汇"}).size(), 2u);
    EXPECT_EQ(call("getErrorWordsMess", {"1001", "三年级词汇"}), json::array());

    // Builds "1,2,...,27": 25 words for the first page and two for the second.
    std::string ids;
    for (int i = 1; i <= 27; ++i) ids += (i > 1 ? "," : "") + std::to_string(i);
    EXPECT_EQ(call("getAddNotepadResult", {"1002", ids}), json({{"status", "1"}}));
    call("getAddNotepadResult", {"1002", "1,2"});
    EXPECT_EQ(notepadNum("1002"), "27") << "each word once";
    EXPECT_EQ(notepadNum("1001"), "1") << "another pupil's notebook";
    const json first = call("getNotepadWordMess", {"1002", "1"});
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(first[0]["wordEN"], "w1");
    EXPECT_EQ(first[0]["sentence"], "A w1.");
    EXPECT_EQ(first[0]["img"], "p.png");
    EXPECT_EQ(first[0]["reviewCount"], "0");
    EXPECT_EQ(listed("1002", "2"), (std::vector<std::string>{"w26", "w27"}));
    EXPECT_EQ(listed("1002", "3"), std::vector<std::string>{});

    // The notebook ids are copied out before the calls below, which take these words from the
    // notebook.
    const std::string one = first[0]["notepadId"], two = first[1]["notepadId"], three = first[2]["notepadId"];
    EXPECT_EQ(call("getReviewWordResult", {one, "0"}), json({{"status", "1"}}));
    call("getReviewWordResult", {two + "," + three, "1"});
    // Words sent with "0" and with "1" both leave the notebook: 27 less w1, w2 and w3 is 24, so w4
    // comes first and the rest fit on one page.
    EXPECT_EQ(notepadNum("1002"), "24");
    EXPECT_EQ(listed("1002", "1").front(), "w4");
    EXPECT_EQ(listed("1002", "1").size(), 24u);
    EXPECT_EQ(kept("getReviewWordResult").size(), 2u);
    // The repeated addition changed nothing in the notebook, yet its request is kept as the second
    // line.
    EXPECT_EQ(kept("getAddNotepadResult")[1], json::array({"1002", "1,2"}));
}

}  // namespace vocabulary_site_test
