// The homework site's answer cards on a data folder: kept under received/cards/, refused when they do not
// decode, and marked in the website homework list afterwards.
#include "SiteFixture.h"

#include "schoolserver/HomeworkSite.h"

#include <fstream>

namespace homework_site_test {

using nlohmann::json;

// Works on a list of two homeworks, 71 and 72, so a test can see that a card changes its own entry
// and leaves the other alone. Tests submit with card() and read the effect back through list().
class HomeworkSiteTest : public SiteFixture {
protected:
    HomeworkSiteTest()
    {
        std::filesystem::create_directories(data / "webcall");
        // The data folder's list, in the servers' single-quoted JSON.
        std::ofstream(data / "webcall" / "getOtherHomeWorks.json")
            << "[{'id':71,'title':'card','worktype':'1','examId':'3101','scoreId':'0'},"
               "{'id':72,'title':'talk','worktype':'2','examId':'3102','scoreId':'0'}]";
        start();
    }

    // The reply comes in single quotes, which the JSON parser does not accept, so they are swapped
    // for double ones. This works as long as no text in the list holds an apostrophe.
    json list()
    {
        std::string text = webcall("getOtherHomeWorks", {"parlora", "demo", "pw", "1"});
        std::replace(text.begin(), text.end(), '\'', '"');
        return json::parse(text);
    }
    // The values after the domain are the user, the work type, the exam, the homework and the
    // encoded answers, in the order the kept card's fields are checked below.
    std::string card(const std::string& base64, const std::string& homework = "71")
    {
        return webcall("submitCardAnswer", {"parlora", "1001", "1", "3101", homework, base64});
    }
};

TEST_F(HomeworkSiteTest, ACardIsKeptWithItsFieldsAndMarksItsHomeworkOnly)
{
    EXPECT_EQ(list()[0]["scoreId"], "0");
    const json answers = json::parse(R"([{"groupId":"g1","groupType":"1","titleId":"t1","answer":"A","score":"2"}])");
    // Status 0 means the card was kept, status 1 that it was refused.
    EXPECT_EQ(json::parse(card(fnd::Base64::encode(answers.dump()))), json({{"status", 0}}));

    // The first card kept in a new data folder is number 1.
    std::ifstream in(data / "received" / "cards" / "1.json");
    ASSERT_TRUE(in);
    const json kept = json::parse(in);
    EXPECT_EQ(kept["userId"], "1001");
    EXPECT_EQ(kept["homeworkId"], "71");
    EXPECT_EQ(kept["worktype"], "1");
    EXPECT_EQ(kept["examId"], "3101");
    EXPECT_EQ(kept["answers"], answers);

    const json after = list();
    EXPECT_NE(after[0]["scoreId"], "0");
    EXPECT_EQ(after[1]["scoreId"], "0");
    EXPECT_EQ(after[1]["title"], "talk");
}

TEST_F(HomeworkSiteTest, AnUndecodableCardIsRefusedAndNotKept)
{
    // The three bodies fail at different steps: the first does not decode, the second decodes to
    // an object where a list is needed, and the third holds nothing.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {{"no Base64", "%%%"}, {"no JSON list", fnd::Base64::encode(R"({"a":1})")}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json::parse(card(c.body)), json({{"status", 1}}));
    }
    // Even the folder must be missing, so it may only be made once there is a card to keep.
    EXPECT_FALSE(std::filesystem::exists(data / "received" / "cards"));
    EXPECT_EQ(list()[0]["scoreId"], "0");
}

TEST_F(HomeworkSiteTest, KeptCardsSurviveARestart)
{
    // An empty answer list is still a list, so it counts as a card.
    ASSERT_EQ(json::parse(card(fnd::Base64::encode("[]"))), json({{"status", 0}}));
    // The second server shares only the data folder with the first, so a mark in its list can only
    // come from the card on disk.
    schoolserver::SchoolServer again;
    schoolserver::DataSite site2{data, "C0NST", {}};
    site2.install(again);
    again.start();
    httplib::Client client("127.0.0.1", again.port());
    // Builds the request by hand, because webcall() speaks to the fixture's own server: single
    // quotes, then Base64, then escaping for the query.
    std::string text = nlohmann::json({{"action", "getOtherHomeWorks"}, {"paras", {"parlora", "demo", "pw", "1"}}}).dump();
    std::replace(text.begin(), text.end(), '"', '\'');
    auto reply = client.Get("/webinterface/webcall.action?msg=" + RequestEnvelope::queryValue(fnd::Base64::encode(text)));
    ASSERT_TRUE(reply);
    std::string body = reply->body;
    std::replace(body.begin(), body.end(), '\'', '"');
    EXPECT_NE(json::parse(body)[0]["scoreId"], "0");
    again.stop();
}

}  // namespace homework_site_test
