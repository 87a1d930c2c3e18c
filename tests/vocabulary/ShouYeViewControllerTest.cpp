// The vocabulary hub: its requests, faces, challenges, guest path, head picture and the screens it opens.
#include "VocabularyScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"

#include <array>
#include <fstream>
#include <future>
#include <mutex>
#include <iterator>
#include "platform/ui/TableView.h"
#include "platform/ui/evkit/SelectionView.h"
#include "support/TestPaths.h"

namespace vocabularytest {
namespace shou_ye_view_controller_test {

// Runs the vocabulary hub against a scripted school server, from its first requests to the screens
// it opens and the state it leaves behind. The fixture answers the common requests with defaults,
// and a test replaces the ones it cares about before it shows a hub. Sign-in, the shared
// TwoMinutesInfo, the user defaults and the picture cache outlive a single hub, so loops clear
// requests or reset state between cases. One test holds progress answers back to control the order
// in which they arrive. The last tests check the text rules for challenge titles without a screen.
json challenge(const std::string& name, const std::string& demandId, const std::string& book)
{
    return {{"realname", name}, {"score", "240"}, {"demandId", demandId}, {"bookName", book}};
}

// Each demandId is a display text, the separator $$$ and a number, with stray blanks, tabs or line
// breaks around the text. The screen shows the trimmed text, while the school must get the string
// back unchanged.
const json kThree = json::array({challenge("韩梅梅", " 韩梅梅挑战了《三年级》\n$$$5001", "三年级"),
                                 challenge("李雷", "李雷挑战了《四年级》$$$5002", "四年级"),
                                 challenge("王明", "\t王明挑战了《五年级》 $$$5003", "五年级")});

// One progress record in an array, as the hub expects it. Numbers and strings are mixed on
// purpose, since both have to end up as the same label text. A null `notepad` leaves the field
// out, which is a different case from a value of 0.
json progress(const json& challenges, const json& notepad = "0")
{
    json first = {{"bestScore", 268}, {"otherBestScore", "312"}, {"myQuantity", "45"}, {"todayWord", 20},
                  {"todayScore", "180"}, {"challenge", challenges}};
    if (!notepad.is_null()) first["notepadNum"] = notepad;
    return json::array({first});
}

const json kLists = json::array({{{"info", {"三年级", "四年级"}}}});

class ShouYeViewControllerTest : public VocabularyScreenTest {
protected:
    // The default school: two word lists, no challenges, and refusals that are accepted. A later
    // reply for the same request replaces the one set here.
    ShouYeViewControllerTest()
    {
        reply("getWordLists", kLists);
        reply("getPersonWordMess", progress(json::array()));
        reply("getInviteResult", {{"status", "1"}});
        reply("getGameWordsMess", json::array());
    }

    // Shows a hub and waits until its progress and word lists are in. It waits for exactly one
    // progress request, so a test that opens several hubs must clear the server's requests in
    // between. It does not suit a hub that asks for no lists or whose lists fail, as the wait
    // would run out.
    std::shared_ptr<ShouYeViewController> openHub(const std::string& challengeId = {}, bool alone = false)
    {
        auto hub = std::make_shared<ShouYeViewController>();
        // The id has to be set before the hub is shown, because the order of the challenges is
        // settled when the progress answer arrives.
        if (!challengeId.empty()) hub->setChanllengeID(challengeId);
        show(hub, alone);
        EXPECT_TRUE(waitFor([&] { return sent("getPersonWordMess").size() == 1 && hub->wordLists().has_value(); }));
        EXPECT_TRUE(waitFor([&] { return progressShown(); }));
        return hub;
    }

    bool progressShown()
    {
        // progress() always gives a best score of 268, so this text means that an answer has
        // reached the labels and not merely the server. A missing label gives null and counts as
        // not shown.
        auto* label = dynamic_cast<ui::Label*>(driver().findByName("myBestScore"));
        return label && label->text() == "268";
    }

    void chooseList(int row)
    {
        // The selector carries the title of the current choice, so the possible titles are tried
        // in turn; the || stops at the first tap that succeeds.
        ASSERT_TRUE(driver().tap("三年级") || driver().tap(ShouYeViewController::kNoListTitle) ||
                    driver().tap("四年级"));
        auto* selection = driver().find<SelectionView>();
        ASSERT_NE(selection, nullptr);
        ASSERT_NE(driver().findByText("四年级"), nullptr) << driver().dumpTree();
        // The row is chosen through the table's delegate call and not by a tap, so `row` is the
        // index into the word lists.
        selection->didSelectRow(selection->tableView(), {0, row});
        driver().settle();
    }
};

TEST_F(ShouYeViewControllerTest, ShowsTheProgressAndAsksForTheListsOnlyWithoutWords)
{
    auto hub = openHub();
    EXPECT_EQ(sent("getPersonWordMess")[0].paras, json::array({"42", "parlora"}));
    EXPECT_EQ(sent("getWordLists")[0].paras, json::array({"42"}));
    // 268 and 20 are sent as numbers, the others as strings; the labels must not tell them apart.
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"myBestScore", "268"}, {"otherBestScore", "312"}, {"myWordCount", "45"}, {"myExerciseWordCount", "20"},
             {"myExerciseScore", "180"}}) {
        auto* label = dynamic_cast<ui::Label*>(driver().findByName(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), text) << name;
    }
    EXPECT_EQ(hub->selectedBook().title(ui::Normal), ShouYeViewController::kNoListTitle);
    EXPECT_EQ(hub->gameButton().title(ui::Normal), "开始游戏");
    EXPECT_EQ(*hub->wordLists(), (std::vector<std::string>{"三年级", "四年级"}));

    navigation->popViewController(false);
    server().clearRequests();
    // A single word in the shared round state is enough for the next hub to skip the list request.
    // That is also why this hub is pushed by hand: openHub would wait for lists that are not asked
    // for.
    TwoMinutesInfo::sharedInstance()->wordsArray.push_back(std::make_shared<Word>());
    auto second = std::make_shared<ShouYeViewController>();
    navigation->pushViewController(second, false);
    ASSERT_TRUE(waitFor([&] { return progressShown(); }));
    EXPECT_TRUE(sent("getWordLists").empty()) << "a hub over words in hand does not ask for the lists";
    // Without lists the selector has nothing to offer, so the tap brings an alert, and its button
    // 1 makes up for the request that was skipped.
    driver().tap(second->selectedBook());
    EXPECT_EQ(alertMessage(), "词表加载失败");
    ASSERT_TRUE(driver().pressAlertButton(1));
    EXPECT_TRUE(waitForSent("getWordLists"));
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(ShouYeViewControllerTest, FailedListsOfferARetry)
{
    // Set before the hub exists, because it asks for the lists as soon as it is shown.
    fail("getWordLists");
    auto hub = std::make_shared<ShouYeViewController>();
    show(hub);
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "获取词表失败");
    EXPECT_EQ(driver().topAlert()->tag(), ShouYeViewController::kWordListsAlertTag);
    // The server must be able to answer again before the retry is pressed; the two requests
    // counted below are the failed one and this one.
    reply("getWordLists", kLists);
    ASSERT_TRUE(driver().pressAlertButton(1));
    ASSERT_TRUE(waitFor([&] { return hub->wordLists().has_value(); }));
    EXPECT_EQ(sent("getWordLists").size(), 2u);
}

TEST_F(ShouYeViewControllerTest, TheNotebookDotShowsOnlyForWordsInTheNotebook)
{
    struct Case {
        json notepad;
        bool dot;
    };
    // Zero gives no dot whether it comes as text or as a number, and nor does a missing field; "3"
    // and 2 both do.
    for (const Case& c : {Case{"0", false}, Case{"3", true}, Case{json(), false}, Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.notepad.dump());
        // openHub counts progress requests from zero, so those of the previous case must go first.
        server().clearRequests();
        reply("getPersonWordMess", progress(json::array(), c.notepad));
        auto hub = openHub();
        EXPECT_EQ(hub->notepadDot() != nullptr, c.dot);
        // The dot is 8 wide and starts 12 before the right edge, which leaves a margin of 4.
        if (c.dot) { EXPECT_EQ(hub->notepadDot()->frame(), (ui::Rect{hub->myNotepad().bounds().size.width - 12, 6, 8, 8})); }
    }
}

TEST_F(ShouYeViewControllerTest, TheNamedChallengeComesFirstAndIsAcceptedWithItsId)
{
    reply("getPersonWordMess", progress(kThree));
    // The id is given exactly as the school sent it, tab and blank included. It matches the third
    // challenge, which moves to the front while the other two keep their order.
    auto hub = openHub("\t王明挑战了《五年级》 $$$5003");
    EXPECT_EQ(hub->challenges().displayTexts(),
              (std::vector<std::string>{"王明挑战了《五年级》", "韩梅梅挑战了《三年级》", "李雷挑战了《四年级》"}));
    EXPECT_EQ(TwoMinutesInfo::sharedInstance()->currentMode, TwoMinutesInfo::TwoMinutesModeChallenge);
    EXPECT_EQ(hub->selectedBook().title(ui::Normal), "王明挑战了《五年级》");
    EXPECT_EQ(hub->studyButton().title(ui::Normal), "应战");
    EXPECT_EQ(hub->gameButton().title(ui::Normal), "免战");
    // The hub's own list is made different from the challenge's, so that the checks below can tell
    // which of the two each place uses.
    DataSource::sharedDataSource()->appSetting()->currentBook = "三年级";

    ASSERT_TRUE(driver().tap("应战"));
    ASSERT_TRUE(waitForSent("getGameWordsMess"));
    // The request carries the challenge's list and the raw id, not the trimmed text that the
    // button shows.
    EXPECT_EQ(sent("getGameWordsMess")[0].paras, json::array({"42", "五年级", "1", "\t王明挑战了《五年级》 $$$5003"}));
    EXPECT_EQ(stack(), (std::vector<std::string>{"BeneathScreen", "ShouYeViewController", "StudyWordsController"}));
    auto* round = dynamic_cast<StudyWordsController*>(navigation->topViewController());
    EXPECT_EQ(round->acceptChallenge(), "\t王明挑战了《五年级》 $$$5003");
    const auto info = TwoMinutesInfo::sharedInstance();
    EXPECT_EQ(info->challenge->realname, "王明");
    EXPECT_EQ(info->challenge->bookName, "五年级");
    EXPECT_EQ(info->currentWordList, "五年级") << "the round keeps the challenge's list";
    EXPECT_EQ(info->currentMode, TwoMinutesInfo::TwoMinutesModeChallenge);
    EXPECT_EQ(hub->selectedBook().title(ui::Normal), "三年级") << "the normal face shows the hub's own list";
    EXPECT_EQ(fnd::UserDefaults::standard()->string("postBookName"), "五年级");

    // The accepted challenge has been used up, so coming back to the hub brings up the next one
    // and leaves two in the queue.
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(hub->selectedBook().title(ui::Normal), "韩梅梅挑战了《三年级》") << "the next challenge";
    EXPECT_EQ(hub->challenges().size(), 2u);
}

TEST_F(ShouYeViewControllerTest, AnUnknownChallengeIdKeepsTheReplyOrder)
{
    reply("getPersonWordMess", progress(kThree));
    // No challenge has this id, so nothing moves to the front, and no challenge is lost either.
    auto hub = openHub("nobody$$$1");
    EXPECT_EQ(hub->challenges().demandId(0), " 韩梅梅挑战了《三年级》\n$$$5001");
}

TEST_F(ShouYeViewControllerTest, ADeclinedChallengeLeavesAndTheOtherComesOnTheNextAppearance)
{
    reply("getPersonWordMess", progress(json::array({kThree[0], kThree[1]})));
    auto hub = openHub();
    // After a refusal the hub turns to its normal face even though another challenge is waiting;
    // that one must not pop up under the pupil's finger.
    ASSERT_TRUE(driver().tap("免战"));
    ASSERT_TRUE(waitForSent("getInviteResult"));
    EXPECT_EQ(sent("getInviteResult")[0].paras, json::array({"1", " 韩梅梅挑战了《三年级》\n$$$5001"}));
    EXPECT_EQ(hub->gameButton().title(ui::Normal), "开始游戏");
    EXPECT_EQ(TwoMinutesInfo::sharedInstance()->currentMode, TwoMinutesInfo::TwoMinutesModeStudy);
    EXPECT_EQ(stack(), (std::vector<std::string>{"BeneathScreen", "ShouYeViewController"}));

    // Another screen is opened and closed only to make the hub appear again. The scripted answer
    // still lists the refused challenge, so the second one must be shown from here on.
    ASSERT_TRUE(driver().tap("排行榜"));
    driver().settle();
    EXPECT_EQ(stack().back(), "BangDanViewController");
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(hub->selectedBook().title(ui::Normal), "李雷挑战了《四年级》");
    EXPECT_EQ(hub->studyButton().title(ui::Normal), "应战");
}

TEST_F(ShouYeViewControllerTest, TheChosenListStartsStudyAndGame)
{
    // The study screen's progress stays unanswered: a failure landing while that screen shows leaves its alert
    // over the hub, and whether it lands before the test goes back would depend on the machine's speed.
    server().setReply("getPractiseMess", {200, "[]", false, true});
    auto hub = openHub();
    // Starting without a list is stopped by an alert, yet the selector's title has been stored as
    // postBookName all the same.
    ASSERT_TRUE(driver().tap("开始学习"));
    EXPECT_EQ(alertMessage(), "请先选择词表");
    EXPECT_EQ(fnd::UserDefaults::standard()->string("postBookName"), ShouYeViewController::kNoListTitle);
    driver().pressAlertButton(0);
    // Row 1 is the second list. The choice has to reach the button's title and tag, the round
    // state and the app setting, because each is read on its own below.
    chooseList(1);
    EXPECT_EQ(hub->selectedBook().title(ui::Normal), "四年级");
    EXPECT_EQ(hub->selectedBook().tag(), 1);
    EXPECT_EQ(TwoMinutesInfo::sharedInstance()->currentWordList, "四年级");
    EXPECT_EQ(DataSource::sharedDataSource()->appSetting()->currentBook, "四年级");
    struct Case {
        const char* button;
        const char* opened;
        std::uint64_t mode;
        bool start;
    };
    // The notebook comes after the game, so finding Study there shows that the mode does not
    // linger from the button before.
    for (const Case& c : {Case{"开始学习", "StartStudyViewController", TwoMinutesInfo::TwoMinutesModeStudy, true},
                          Case{"开始游戏", "ChallengeViewController", TwoMinutesInfo::TwoMinutesModeGame, true},
                          Case{"单词本", "MyWordsRecordController", TwoMinutesInfo::TwoMinutesModeStudy, false}}) {
        SCOPED_TRACE(c.button);
        // Set again for each button, so that a false afterwards can only come from this tap. The
        // start buttons clear it and the notebook leaves it alone, hence the expected value
        // !c.start.
        TwoMinutesInfo::sharedInstance()->isContinueToLearn = true;
        ASSERT_TRUE(driver().tap(c.button));
        driver().settle();
        EXPECT_EQ(stack(), (std::vector<std::string>{"BeneathScreen", "ShouYeViewController", c.opened}));
        EXPECT_EQ(TwoMinutesInfo::sharedInstance()->currentMode, c.mode);
        EXPECT_EQ(fnd::UserDefaults::standard()->string("postBookName"), "四年级");
        EXPECT_EQ(TwoMinutesInfo::sharedInstance()->isContinueToLearn, !c.start) << "the start buttons clear it";
        navigation->popViewController(false);
        driver().settle();
    }
}

TEST_F(ShouYeViewControllerTest, BackEndsTheRoundState)
{
    auto hub = openHub();
    const auto before = TwoMinutesInfo::sharedInstance();
    // The bar button is triggered directly, without a tap on its view. Leaving the hub this way
    // must also release the shared round state, or the next hub would start with the words of this
    // one.
    hub->navigationItem().leftBarButtonItem()->trigger();
    driver().settle();
    EXPECT_EQ(stack(), std::vector<std::string>{"BeneathScreen"});
    EXPECT_EQ(TwoMinutesInfo::currentInstance(), nullptr);
}

TEST_F(ShouYeViewControllerTest, TheGuestIsOfferedRegistrationInPlaceOfTheHub)
{
    // Registration is built by a maker set from outside. Here it makes an
    // ErrorReviewViewController, so that name on the stack means registration was opened.
    ScreenMakers::setRegistration([] { return std::make_shared<ErrorReviewViewController>(); });
    for (bool alone : {false, true}) {
        SCOPED_TRACE(alone);
        signIn(true);
        server().clearRequests();
        auto hub = std::make_shared<ShouYeViewController>();
        show(hub, alone);
        EXPECT_EQ(alertMessage(), "您是游客身份，暂不能使用该功能");
        EXPECT_EQ(driver().topAlert()->tag(), ShouYeViewController::kGuestAlertTag);
        // The alert alone does not protect the hub: its controls are locked too, including the one
        // that can only be reached by its tag.
        for (ui::Control* control : {static_cast<ui::Control*>(&hub->selectedBook()), static_cast<ui::Control*>(&hub->studyButton()),
                                     static_cast<ui::Control*>(&hub->gameButton()), static_cast<ui::Control*>(&hub->myNotepad()),
                                     dynamic_cast<ui::Control*>(hub->view().viewWithTag(ShouYeViewController::kGuestLockedTag))})
            EXPECT_FALSE(control->isEnabled());
        ASSERT_TRUE(driver().pressAlertButton(0));
        driver().settle();
        EXPECT_EQ(stack(), std::vector<std::string>{"ErrorReviewViewController"})
            << "the hub and the screen beneath it make way (the hub alone when alone)";
        // A guest has no progress or lists, so the school must not be asked at all, neither before
        // nor after the alert is answered.
        EXPECT_TRUE(sent("getPersonWordMess").empty());
        EXPECT_TRUE(sent("getWordLists").empty());
    }
    signIn(true);
    // The loop accepted the offer with button 0; a fresh hub is needed to try the refusal with
    // button 1.
    show(std::make_shared<ShouYeViewController>());
    ASSERT_TRUE(driver().pressAlertButton(1));
    driver().settle();
    EXPECT_EQ(stack(), std::vector<std::string>{"BeneathScreen"}) << "取消 leaves the hub";
}

TEST_F(ShouYeViewControllerTest, AnOldHeadPictureEmptiesThePictureCacheFirst)
{
    const std::string url = ShouYeViewController::headPictureUrl("42");
    EXPECT_EQ(url, server().baseUrl() + "/heads/parlora/42.jpg");
    // Read in binary so that the bytes stay a valid picture. A missing file gives an empty string,
    // which the ASSERT below catches before the cache checks can mislead.
    const std::string png = [] {
        std::ifstream in(std::string(PARLORA_RESOURCES_DIR) + "/Pictures/checked.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_FALSE(png.empty());
    server().setFile("/heads/parlora/42.jpg", {200, png});
    auto& cache = ui::ImageCache::shared();
    struct Case {
        double age;
        bool fetched;
    };
    // The limit is 300 seconds and still counts as fresh: at 300 the stored picture is used, at
    // 301 it is fetched again.
    for (const Case& c : {Case{300, false}, Case{301, true}}) {
        SCOPED_TRACE(c.age);
        // Both layers are emptied, or a picture left on disk by the case before would come back
        // with the wrong age.
        cache.clearMemory();
        cache.clearDisk();
        ASSERT_TRUE(cache.store(url, png));
        // A second picture the hub has no interest in. If it is gone afterwards, the whole memory
        // cache was emptied and not just the head picture's entry.
        ASSERT_TRUE(cache.store("other", png));
        // The clock moves after storing, so the pictures are exactly c.age seconds old when the
        // hub opens.
        driver().advance(c.age);
        server().clearRequests();
        auto hub = openHub();
        ASSERT_TRUE(waitFor([&] { return hub->myHeadImg().image().has_value(); }));
        EXPECT_EQ(cache.imageFromMemory("other").has_value(), !c.fetched);
        const auto all = server().requests();
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& r) { return r.path == "/heads/parlora/42.jpg"; }),
                  c.fetched ? 1 : 0);
    }
}

// The school's answers to the progress request, each held until the test lets it go, as a slow network holds
// them: an answer lists the challenges the school held when its request came, and gives the request's number as
// "todayWord". A refusal takes the challenge off the school's list.
class HeldProgress {
public:
    explicit HeldProgress(json challenges) : challenges_(std::move(challenges)) {}

    // Both handlers hold a plain `this`, so they must be replaced on the server before this object
    // is destroyed.
    void install(schoolserver::SchoolServer& server)
    {
        server.setHandler("getPersonWordMess", [this](const schoolserver::SchoolServer::Request&) {
            std::shared_future<void> gate;
            json body;
            {
                // Counting, copying the list and taking the gate happen under one lock, so that
                // each request's number, content and gate belong together. The lock must be let go
                // before the wait, or a refusal and asked() would block behind a held answer.
                std::lock_guard lock(mutex_);
                // The body is fixed here, when the request comes in. A refusal during the wait
                // does not change it, which is what makes an answer out of date.
                body = progress(challenges_);
                body[0]["todayWord"] = std::to_string(++asked_);
                // Request n waits on gate n - 1. A promise hands out its future only once, so
                // requests cannot share a gate, and a ninth request would throw.
                gate = gates_.at(static_cast<std::size_t>(asked_ - 1)).get_future().share();
            }
            gate.wait();
            return schoolserver::SchoolServer::Reply{200, body.dump()};
        });
        server.setHandler("getInviteResult", [this](const schoolserver::SchoolServer::Request& request) {
            std::lock_guard lock(mutex_);
            const std::string refused = request.paras.at(1).get<std::string>();
            json kept = json::array();
            for (const json& challenge : challenges_)
                if (challenge.at("demandId") != refused) kept.push_back(challenge);
            challenges_ = std::move(kept);
            return schoolserver::SchoolServer::Reply{200, json{{"status", "1"}}.dump()};
        });
    }
    int asked() const
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    std::size_t listed() const
    {
        std::lock_guard lock(mutex_);
        return challenges_.size();
    }
    // Can be called before the request arrives, since the promise keeps its value. A second
    // release of the same number throws std::future_error.
    void release(int number) { gates_.at(static_cast<std::size_t>(number - 1)).set_value(); }
    ~HeldProgress()
    {
        // Opens each gate, so that no handler stays blocked on the server when a test stops early
        // at a failed ASSERT.
        for (int k = 1; k <= static_cast<int>(gates_.size()); ++k) {
            // Gates the test has already opened throw, and an exception leaving a destructor would
            // end the program.
            try {
                release(k);
            } catch (const std::future_error&) { // already released
            }
        }
    }

private:
    // Guards the list and the counter, which the handlers change while the test reads them;
    // mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    json challenges_;
    int asked_ = 0;
    std::array<std::promise<void>, 8> gates_;
};

TEST_F(ShouYeViewControllerTest, ADeclinedChallengeStaysDeclinedWhateverAnswersComeAfter)
{
    struct Case {
        int challenges;             // offered before the refusal; the first is refused
        std::vector<int> released;  // the order the answers to requests 2 (asked before) and 3 (after) come in
    };
    // Both orders are tried with one and with two challenges. In {3, 2} the out-of-date answer,
    // which still lists the refused challenge, arrives last and must not bring it back.
    const std::vector<Case> cases = {{2, {2, 3}}, {2, {3, 2}}, {1, {2, 3}}, {1, {3, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.challenges << " challenges, answers " << c.released[0] << ", " << c.released[1]);
        auto offered = json::array();
        for (int k = 0; k < c.challenges; ++k) offered.push_back(kThree[static_cast<std::size_t>(k)]);
        HeldProgress school(offered);
        school.install(server());
        auto hub = std::make_shared<ShouYeViewController>();
        show(hub);
        ASSERT_TRUE(waitFor([&] { return school.asked() == 1; }));
        school.release(1);
        // The request number travels as todayWord, so this label tells which answer the hub is
        // showing. Without it a check could run before the answer has arrived.
        const auto answered = [&](int number) {
            auto* label = dynamic_cast<ui::Label*>(driver().findByName("myExerciseWordCount"));
            return label && label->text() == std::to_string(number);
        };
        ASSERT_TRUE(waitFor([&] { return answered(1); }));
        ASSERT_EQ(hub->gameButton().title(ui::Normal), "免战");

        // The home screen asks as well, before the pupil declines; the hub asks again after.
        RequestManager::sharedRequestManager()->getPersonWordMess();
        ASSERT_TRUE(waitFor([&] { return school.asked() == 2; }));
        ASSERT_TRUE(driver().tap("免战"));
        // Request 3 may go out only once the school has dropped the challenge; otherwise its
        // answer would list it too, and the two answers would no longer differ.
        ASSERT_TRUE(waitFor([&] { return school.listed() == static_cast<std::size_t>(c.challenges - 1); }));
        RequestManager::sharedRequestManager()->getPersonWordMess();
        ASSERT_TRUE(waitFor([&] { return school.asked() == 3; }));

        for (const int number : c.released) {
            school.release(number);
            ASSERT_TRUE(waitFor([&] { return answered(number); }));
            for (std::size_t k = 0; k < hub->challenges().size(); ++k)
                EXPECT_NE(hub->challenges().demandId(k), kThree[0].at("demandId")) << "after answer " << number;
            if (c.challenges == 1) {
                EXPECT_EQ(hub->gameButton().title(ui::Normal), "开始游戏") << "after answer " << number;
            } else {
                EXPECT_EQ(hub->selectedBook().title(ui::Normal), "李雷挑战了《四年级》") << "after answer " << number;
            }
        }
        navigation->popViewController(false);
        driver().settle();
        // The handlers still point to `school`, which dies at the end of this pass, so plain
        // replies take their place first.
        reply("getPersonWordMess", progress(json::array())); // the next case's school, or none
        reply("getInviteResult", {{"status", "1"}});
        // The round state is shared between hubs; releasing it keeps one case from reaching the
        // next.
        TwoMinutesInfo::releaseInstance();
    }
}

TEST(HubChallengesTest, PostBookNameTakesTheListNameAfterTheLastChallenge)
{
    struct Case {
        const char* title;
        const char* stored;
    };
    // A title without the challenge wording is stored whole. Otherwise the text after the last
    // such wording counts, without its first and last character, whatever the brackets are. A lone
    // bracket is too short for that and stays, while an empty pair gives an empty name.
    const Case cases[] = {
        {"三年级词汇", "三年级词汇"},
        {"请选择适合你的词表", "请选择适合你的词表"},
        {"韩梅梅挑战了《三年级词汇》", "三年级词汇"},
        {"甲挑战了乙挑战了[四年级]", "四年级"},
        {"韩梅梅挑战了《", "《"},
        {"韩梅梅挑战了", ""},
        {"韩梅梅挑战了《》", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HubChallenges::postBookName(c.title), c.stored) << c.title;
}

TEST(HubChallengesTest, DisplayTextIsTheTrimmedPartBeforeTheSeparator)
{
    // The cut is at the first separator, so the second $$$ and what follows it go as well; blanks
    // are trimmed at both ends, also when there is no separator.
    EXPECT_EQ(HubChallenges::displayText(" \n甲挑战了《乙》\t$$$9$$$8"), "甲挑战了《乙》");
    EXPECT_EQ(HubChallenges::displayText("no separator "), "no separator");
    EXPECT_EQ(HubChallenges::displayText("$$$1"), "");
}

}  // namespace shou_ye_view_controller_test
} // namespace vocabularytest
