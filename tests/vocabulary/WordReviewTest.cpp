// The wrong-word review: the replies of requests 49 and 50 as records, the two kinds and their empty states,
// adding words one by one and all at once (each reply matched to its own request), the retry after a failed
// load, the word highlighted in its example, and the row heights on a phone and a tablet.
#include "VocabularyScreenTest.h"

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Utf16.h"
#include "vocabulary/ErrorWordCell.h"
#include "vocabulary/WordHighlight.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace vocabularytest {
namespace word_review_test {

// Builds one wrong-word record. Unlike the notebook's entries the id is text, and the Chinese word
// is made from it so that records differ. An empty sentence stands for a word without an example.
json wrongWord(const std::string& id, const std::string& english, const std::string& sentence)
{
    return {{"wordID", id}, {"wordEN", english}, {"wordCN", "词" + id}, {"sentence", sentence}};
}

// Hears the replies of the wrong-word requests.
class WrongWordsCatcher : public RequestManagerDelegate {
public:
    // Marks the reply as heard and keeps its words. The request type is not looked at, so this
    // serves only while one request at a time is under way.
    void requestTypeDidFinish(int, const RequestObject& result, const RequestObject&) override
    {
        done = true;
        words = result.object<std::vector<ErrorWord>>();
    }
    // Sets `done` as well, so that a wait for `done` ends on a failure too instead of running out.
    void requestTypeDidFailWithError(int, const RequestErrorPtr&, const RequestObject&) override { done = failed = true; }

    bool done = false, failed = false;
    std::shared_ptr<std::vector<ErrorWord>> words;
};

// Every character as wide as half its font size, lines four points higher than the font.
class HalfWidthMetrics : public ui::FontMetrics {
public:
    // Makes widths predictable whatever fonts the host has: "abcd" at 14 points is 4 * 14 / 2 = 28
    // wide. Length is counted in UTF-16 units, so a Chinese character counts as one and not as its
    // three bytes.
    double widthOf(const std::string& utf8, const ui::Font& font) const override
    {
        return static_cast<double>(ui::utf16::length(utf8)) * font.size / 2;
    }
    double lineHeight(const ui::Font& font) const override { return font.size + 4; }
};

// Adds helpers to open the review and to hold back replies to add requests. The held replies are
// keyed by the ids they ask for, so a test can answer two pending requests in either order.
class WordReviewTest : public VocabularyScreenTest {
protected:
    std::shared_ptr<ErrorReviewViewController> open(std::shared_ptr<ErrorReviewViewController> screen)
    {
        show(screen);
        // A load that succeeds takes the HUD away, but a failed round load leaves it up beneath
        // the alert. Waiting for the HUD alone would never end in that case.
        EXPECT_TRUE(waitFor([&] { return driver().hud() == nullptr || driver().topAlert() != nullptr; }));
        return screen;
    }

    // The reply is set before the screen opens, because showing it starts the load. The ids sent
    // are "1,2,3" whatever words the reply holds.
    std::shared_ptr<ErrorReviewViewController> openRound(const json& words)
    {
        reply("getWrongWordsMess", words);
        return open(std::make_shared<ErrorReviewViewController>(1, "1,2,3"));
    }

    // Scrolls first so that the row has a cell to return. Call it again after each change and do
    // not keep the reference, since a table may give a row another cell.
    ErrorWordCell& row(ErrorReviewViewController& screen, int index)
    {
        screen.tableView().scrollToRow({0, index}, ui::TableViewScrollPosition::None, false);
        driver().settle();
        return dynamic_cast<ErrorWordCell&>(*screen.tableView().cellForRow({0, index}));
    }

    // The ids of each add request in order of arrival at the server: "2" for a single word, "2,3"
    // for an add-all.
    std::vector<std::string> addRequests()
    {
        std::vector<std::string> ids;
        for (const auto& request : sent("getAddNotepadResult")) ids.push_back(request.paras[1].get<std::string>());
        return ids;
    }

    // Holds replies of request 52 back until released, so that they arrive in the order the test chooses.
    void stallAdds()
    {
        server().setHandler("getAddNotepadResult", [this](const schoolserver::SchoolServer::Request& request) {
            const std::string ids = request.paras[1].get<std::string>();
            std::unique_lock lock(mutex_);
            // Waits on the map and not on the signal alone, so a release that comes before its
            // request is not lost. Ids stay released, and a later request for the same ids is
            // answered at once.
            released_.wait(lock, [&] { return release_.count(ids) > 0; });
            return schoolserver::SchoolServer::Reply{release_[ids], R"({"status":"1"})"};
        });
    }
    // Lets the reply for exactly these ids go out with the given status. `ids` must match the
    // request's text, so "2,3" does not release "2".
    void release(const std::string& ids, int status = 200)
    {
        {
            // The inner block gives the lock up before the notification, so a woken handler can
            // take it straight away.
            std::lock_guard lock(mutex_);
            release_[ids] = status;
        }
        released_.notify_all();
    }
    // Lets go of handlers still waiting, for example after an ASSERT ended a test early, so that
    // none holds up the server's shutdown. The list names the id sets the tests may send; a test
    // that stalls others has to add them. emplace leaves a status chosen earlier as it is.
    ~WordReviewTest() override
    {
        std::lock_guard lock(mutex_);
        for (const char* ids : {"1", "2", "3", "1,2", "2,3", "1,2,3", "1,3"}) release_.emplace(ids, 500);
        released_.notify_all();
    }

    // Guards `release_`, which the test writes and the request handlers read.
    std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, int> release_;
};

// Sends each body as the reply to both wrong-word requests, since the two must be read alike.
// Single faulty elements are skipped, while a body that is not an array fails the request as a
// whole.
TEST_F(WordReviewTest, RepliesBecomeWrongWordsOrFailures)
{
    struct Case {
        const char* name;
        std::string body;
        bool failed;
        std::vector<std::pair<std::string, std::string>> words;  // wordEN, sentence
    };
    // The bodies use single quotes around names and texts, and the good ones are expected to parse
    // all the same. An apostrophe inside a text therefore travels as @@@. An empty array is a
    // success with no words, not a failure.
    const std::vector<Case> cases = {
        {"examples trimmed", "[{'wordID':'1','wordEN':'cat','wordCN':'猫','sentence':'  The cat sat.\\n'}]", false,
         {{"cat", "The cat sat."}}},
        {"apostrophes", "[{'wordID':'2','wordEN':'don@@@t','sentence':'I don@@@t know.'}]", false,
         {{"don't", "I don't know."}}},
        {"spaces only and no example", "[{'wordID':'3','wordEN':'a','sentence':'   '},{'wordID':'4','wordEN':'b'}]", false,
         {{"a", ""}, {"b", ""}}},
        {"non-objects skipped", "[1,'x',{'wordID':'5','wordEN':'c++','sentence':'I like c++.'},[]]", false,
         {{"c++", "I like c++."}}},
        {"nothing", "[]", false, {}},
        {"an object at the top", "{'wordID':'1','wordEN':'cat'}", true, {}},
        {"not JSON", "cat, dog", true, {}},
    };
    // One catcher stays registered throughout. Each round assigns a fresh value to the same
    // object, which clears the last outcome without registering again.
    auto catcher = std::make_shared<WrongWordsCatcher>();
    RequestManager::sharedRequestManager()->addDelegate(catcher);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* action : {"getWrongWordsMess", "getErrorWordsMess"}) {
            *catcher = WrongWordsCatcher();
            server().setReply(action, {200, c.body});
            if (std::string(action) == "getWrongWordsMess")
                RequestManager::sharedRequestManager()->getWrongWordWithErrorIDs("1");
            else
                RequestManager::sharedRequestManager()->getErrorWordMess();
            ASSERT_TRUE(driver().runUntil([&] { return catcher->done; }));
            ASSERT_EQ(catcher->failed, c.failed) << action;
            // A failed request brings no words to compare.
            if (c.failed) continue;
            ASSERT_TRUE(catcher->words);
            std::vector<std::pair<std::string, std::string>> got;
            for (const ErrorWord& word : *catcher->words) {
                got.emplace_back(word.wordEN, word.sentence);
                EXPECT_FALSE(word.isAdded);
            }
            EXPECT_EQ(got, c.words) << action;
        }
    }
    RequestManager::sharedRequestManager()->removeDelegate(catcher);
}

// The screen has two kinds: a round, made with a type and its ids, and a list, made without
// arguments, that asks the server for the pupil's wrong words. Each has its own text for having
// none.
TEST_F(WordReviewTest, EmptyRoundsShowTheirKindsNotice)
{
    auto round = open(std::make_shared<ErrorReviewViewController>(1, ""));
    EXPECT_TRUE(sent("getWrongWordsMess").empty()) << "no ids, no request";
    EXPECT_NE(driver().findByText("本次练习没有错误"), nullptr);
    EXPECT_TRUE(round->addAllButton().isHidden());
    EXPECT_EQ(round->title(), "错误回顾");

    // The array is not empty but holds no objects, so the notice must depend on the words read
    // from it and not on its length.
    reply("getErrorWordsMess", json::array({1, "x"}));
    auto list = open(std::make_shared<ErrorReviewViewController>());
    ASSERT_EQ(sent("getErrorWordsMess").size(), 1u);
    EXPECT_EQ(sent("getErrorWordsMess")[0].paras[0], "42");
    EXPECT_NE(driver().findByText("本轮没有错误"), nullptr) << "only non-objects: no words";
    EXPECT_TRUE(list->tableView().isHidden());
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// When each word has been added by its own button, add-all has nothing left to send. It answers
// with an alert and is disabled.
TEST_F(WordReviewTest, AddingEveryWordLeavesNothingForAddAll)
{
    server().setReply("getAddNotepadResult", {200, R"({"status":"1"})"});
    auto screen = openRound(json::array({wrongWord("1", "cat", "A cat."), wrongWord("2", "dog", "")}));
    ASSERT_EQ(screen->tableView().numberOfRows(0), 2);
    EXPECT_EQ(sent("getWrongWordsMess")[0].paras, json::array({"1,2,3"}));
    EXPECT_EQ(row(*screen, 0).order().text(), "1.");
    // An empty sentence is replaced by the notice text in the row.
    EXPECT_EQ(row(*screen, 1).sentence().text(), "暂无例句");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver().tap(row(*screen, i).status()));
        // The button is off as soon as it is tapped, without waiting for the reply, so the same
        // word cannot be sent twice.
        EXPECT_FALSE(row(*screen, i).status().isEnabled());
    }
    ASSERT_TRUE(waitForSent("getAddNotepadResult", 2));
    std::vector<std::string> added = addRequests();  // two connections: either may reach the server first
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(sent("getAddNotepadResult")[0].paras[0], "42");
    ASSERT_TRUE(driver().tap(screen->addAllButton()));
    EXPECT_EQ(alertMessage(), "单词列表为空，无法添加");
    driver().pressAlertButton(0);
    EXPECT_FALSE(screen->addAllButton().isEnabled());
    // No request goes out on this path, so no reply comes to clear the flag and it stays set.
    EXPECT_TRUE(screen->isAddAll());
    driver().settle();
    EXPECT_EQ(addRequests().size(), 2u);
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// Overlaps a single add with an add-all and answers the single one first. If any successful add
// were taken as the end of the add-all, the HUD would go while words 2 and 3 were still on their
// way.
TEST_F(WordReviewTest, AddAllCompletesOnlyOnItsOwnReply)
{
    stallAdds();
    auto screen = openRound(json::array({wrongWord("1", "cat", ""), wrongWord("2", "dog", ""), wrongWord("3", "pig", "")}));
    ASSERT_TRUE(driver().tap(row(*screen, 0).status()));
    // Waiting for the first request before tapping add-all fixes the order of the two in the log.
    ASSERT_TRUE(waitForSent("getAddNotepadResult", 1));
    ASSERT_TRUE(driver().tap(screen->addAllButton()));
    ASSERT_TRUE(waitForSent("getAddNotepadResult", 2));
    // Word 1 is already being added, so add-all sends only the two others.
    EXPECT_EQ(addRequests(), (std::vector<std::string>{"1", "2,3"}));
    EXPECT_EQ(driver().hud()->labelText(), "正在添加，请稍后");

    release("1");
    // The condition never holds, so this simply runs for half a second. That gives the reply time
    // to arrive, without which the checks that nothing changed would prove little.
    driver().runUntil([&] { return false; }, 0.5);
    EXPECT_TRUE(screen->isAddAll()) << "the single add's reply does not complete the add-all";
    EXPECT_NE(driver().hud(), nullptr);

    release("2,3");
    ASSERT_TRUE(waitFor([&] { return !screen->isAddAll(); }));
    EXPECT_EQ(screen->addAllButton().title(ui::Normal), "已添加");
    EXPECT_FALSE(screen->addAllButton().isEnabled());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(row(*screen, i).status().isEnabled());
    EXPECT_EQ(driver().hud(), nullptr);
}

// A failure must undo what the tap did, for add-all and for a single word alike, so that the pupil
// can try again.
TEST_F(WordReviewTest, FailedAddsGiveTheirButtonsBack)
{
    fail("getAddNotepadResult");
    auto screen = openRound(json::array({wrongWord("1", "cat", ""), wrongWord("2", "dog", "")}));
    ASSERT_TRUE(driver().tap(screen->addAllButton()));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    // rfind from position 0 tests how the message begins; what follows the prefix is left open.
    EXPECT_EQ(alertMessage().rfind("添加失败.", 0), 0u) << alertMessage();
    driver().pressAlertButton(0);
    EXPECT_TRUE(screen->addAllButton().isEnabled());
    EXPECT_EQ(screen->addAllButton().title(ui::Normal), "全部添加");
    EXPECT_FALSE(screen->isAddAll());
    EXPECT_EQ(driver().hud(), nullptr);

    stallAdds(); // held back, so that the button is seen while the add is under way
    ASSERT_TRUE(driver().tap(row(*screen, 1).status()));
    EXPECT_FALSE(row(*screen, 1).status().isEnabled());
    // Word 2 is in row 1, so its request carries the ids "2". After the failure the button, the
    // record and the picture must all say that it was not added.
    release("2", 500);
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage().rfind("添加失败.", 0), 0u);
    driver().pressAlertButton(0);
    EXPECT_TRUE(row(*screen, 1).status().isEnabled()) << "a failed single add is not shown as added";
    EXPECT_FALSE((*screen->wordsArray())[1].isAdded);
    EXPECT_EQ(row(*screen, 1).status().backgroundImage(ui::Normal)->name, "add-book");
}

// A failed round load asks whether to try again and keeps the HUD meanwhile. A failed list load
// only reports the failure and takes the HUD away.
TEST_F(WordReviewTest, AFailedRoundLoadIsRetriedWithoutAddAll)
{
    fail("getWrongWordsMess");
    auto screen = open(std::make_shared<ErrorReviewViewController>(1, "7,8"));
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(alertMessage(), "获取错误单词信息失败");
    EXPECT_NE(driver().hud(), nullptr) << "the HUD stays under the question";
    // Set before the button is pressed, since button 1 sends the request again at once.
    reply("getWrongWordsMess", json::array({wrongWord("7", "cat", "cats"), wrongWord("8", "dog", "")}));
    driver().pressAlertButton(1);
    // The words have no value until a load succeeds, which tells "not loaded" from "loaded, but
    // empty".
    ASSERT_TRUE(waitFor([&] { return screen->wordsArray().has_value(); }));
    EXPECT_EQ(sent("getWrongWordsMess").size(), 2u);
    EXPECT_EQ(screen->tableView().numberOfRows(0), 2);
    EXPECT_TRUE(screen->addAllButton().isHidden());
    EXPECT_EQ(driver().hud(), nullptr);

    fail("getErrorWordsMess");
    open(std::make_shared<ErrorReviewViewController>());
    EXPECT_EQ(alertMessage(), "获取本轮错误单词信息失败");
    EXPECT_EQ(driver().hud(), nullptr);
}

// The word is matched as literal text, in any case, and only where it stands as a whole word. Each
// example gets its own row, and the red part of its sentence is compared.
TEST_F(WordReviewTest, TheWordIsRedOnlyAsAWholeWordTakenLiterally)
{
    struct Case {
        std::string sentence, word, red;
    };
    // In the first sentence "cat" occurs twice and only one is red, or the result would be
    // "catcat". Words that begin or end with a sign, such as "(at", "c++" and "[dog", get no
    // highlight even though they occur in the sentence.
    const std::vector<Case> cases = {
        {"The cat sat on the cat.", "cat", "cat"},
        {"Concatenate them.", "cat", ""},
        {"CAT and dog", "cat", "CAT"},
        {"我喜欢 Apple 派", "apple", "Apple"},
        {"abc or a.c", "a.c", "a.c"},
        {"We met (at noon) at home", "(at", ""},
        {"I like c++ and c", "c++", ""},
        {"A [dog] here", "[dog", ""},
        {"no such word", "", ""},
    };
    json words = json::array();
    for (std::size_t i = 0; i < cases.size(); ++i)
        words.push_back(wrongWord(std::to_string(i), cases[i].word, cases[i].sentence));
    auto screen = openRound(words);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].sentence);
        ui::Label& label = row(*screen, static_cast<int>(i)).sentence();
        ASSERT_TRUE(label.attributedText());
        EXPECT_EQ(label.attributedText()->text(), cases[i].sentence);
        // Joins the red runs. They count in UTF-16 units: in the sentence with Chinese text
        // "Apple" starts at unit 4 but at byte 10, so cutting by bytes would give the wrong piece.
        std::string red;
        for (const auto& run : label.attributedText()->runs())
            if (run.color == ErrorWordCell::kHighlight) red += ui::utf16::substring(cases[i].sentence, {run.start, run.length});
        EXPECT_EQ(red, cases[i].red);
    }
    // "see " takes four units, so the match starts at 4 and is 3 long. Read as a pattern, "a.c"
    // would also match "abc", which the next check rules out.
    EXPECT_EQ(WordHighlight::find("see a.c here", "a.c"), (ui::TextRange{4, 3}));
    EXPECT_EQ(WordHighlight::find("abc", "a.c"), std::nullopt);
}

// Checks the layout by its edges: the sentence must end to the left of the add button and above
// the bottom of its row, however many lines it takes.
TEST_F(WordReviewTest, ALongExampleWrapsBesideTheAddButton)
{
    const std::string sentence = "The tiger is sleeping under the tall green tree beside the river all afternoon.";
    auto screen = openRound(json::array({wrongWord("1", "tiger", sentence)}));
    ErrorWordCell& cell = row(*screen, 0);
    EXPECT_LE(cell.sentence().frame().maxX(), cell.status().frame().minX()) << "the button covers no word";
    EXPECT_LE(cell.sentence().frame().maxY(), screen->tableView().rectForRow({0, 0}).height())
        << "all its lines fit the row";
}

TEST_F(WordReviewTest, RowHeightsFollowTheExampleOnPhoneAndTablet)
{
    // With fixed widths the line breaks, and so the heights, can be worked out by hand and do not
    // depend on the host's fonts.
    ui::FontMetrics::install(std::make_shared<HalfWidthMetrics>());
    ErrorWord word;
    // Ten words of four letters: five fit the phone's 200 points beside the add button at 7 points a
    // character, all fit 600 at 10.
    word.sentence = "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd";
    // Five words with their spaces are 24 characters, 168 points wide; a sixth makes 29 characters
    // and 203 points, just over 200. So there are two lines of 14 + 4 = 18 points, plus 70, which
    // gives 106.
    EXPECT_DOUBLE_EQ(ErrorWordCell::resizeCellHeightWithModel(word), 2 * 18 + 70);
    ErrorWord empty;
    EXPECT_DOUBLE_EQ(ErrorWordCell::resizeCellHeightWithModel(empty), 18 + 70) << "the line of \"暂无例句\"";
    ui::Device::use(ui::Device::tablet768x1024());
    // All 49 characters take 490 of the 600 points, so one line of 20 + 4 points plus 75 gives 99.
    EXPECT_DOUBLE_EQ(ErrorWordCell::resizeCellHeightWithModel(word), 24 + 75);
    // On the tablet a word without an example gets 100 points, not the 99 that one line of text
    // would give.
    EXPECT_DOUBLE_EQ(ErrorWordCell::resizeCellHeightWithModel(empty), 100);
    // The device and the metrics are set for the whole process, so both are put back for the tests
    // that run after this one.
    ui::Device::use(ui::Device::phone320x568());
    ui::FontMetrics::install(nullptr);
}

}  // namespace word_review_test
} // namespace vocabularytest
