// The messaging hub as the menu of the main container: badges, the unread recount over scripted IM
// conversations, the home screen's dots, the rows and the notice lists.

#include "core/request/RequestManager.h"
#include "messaging/ApplyFriendViewController.h"
#include "messaging/MessagingScreens.h"
#include "messaging/MineChallengeViewController.h"
#include "messaging/MineFriendViewController.h"
#include "messaging/MineMessageViewController.h"
#include "messaging/QMSideViewController.h"
#include "messaging/SideTableViewCell.h"
#include "messaging/SystemAndTeacherReadViewController.h"
#include "messaging/SystemMessageViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "practice/ResultViewController.h"
#include "shell/HomeScreenTest.h"
#include "shell/MainBookListViewController.h"
#include "shell/SettingViewController.h"
#include "support/HostScreenRendering.h"
#include "support/RecordingNoticeStore.h"
#include "support/TempDir.h"

#include <QImage>

#include <cstdlib>

namespace hometest {
namespace q_m_side_view_controller_test {

using testsupport::FakeImClient;
using Swipe = ui::SwipeGestureRecognizer::Direction;

// A message of the notice sender "teacher_1", or of `sender`.
svc::ImMessage message(const std::string& id, nlohmann::json ext = nullptr, bool read = false,
                       const std::string& sender = "teacher_1")
{
    // The default sender is the one HubTest lists in "noticeSenders", so keys such as "homework"
    // in ext make the message a notice unless a test names another sender. A null ext gives plain
    // chat.
    return svc::ImMessage{id, sender, read, std::move(ext), "text"};
}

// Where the middle of a view is drawn in the window, through every transform above it.
ui::Point centreInWindow(const ui::View& view) { return view.convertPointTo(view.bounds().center(), nullptr); }

// Sets up the hub with a signed-in IM user, a recording notice store and one accepted notice
// sender. Tests script im->conversations, let the hub scan them through showHub() or recount(),
// then read the badges, the home screen's dots and the two notifications kept in posted.
class HubTest : public HomeScreenTest {
protected:
    HubTest()
    {
        NoticeStore::setShared(store);
        // This is a copy: the sender is added to it, and a new Configuration built from it becomes
        // the shared one.
        auto values = fnd::Configuration::shared()->values();
        values["im"]["noticeSenders"] = {"teacher_1"};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        im->login("school3_42", "x", {});
        // Signing in takes two steps with the fake client: login() starts it and finishLogin()
        // completes it. Until then there is no user to own the notices.
        im->finishLogin();
        // The empty name and null sender subscribe to every notification, so the callback filters
        // by name. A later post of the same name overwrites the earlier one, which leaves the
        // result of the latest scan.
        token_ = fnd::NotificationCenter::defaultCenter().addObserver("", nullptr, [this](const fnd::Notification& note) {
            if (note.name == "mainViewShowRedIcom" || note.name == "mainHonmworkShowRed") posted[note.name] = note.userInfo;
        });
    }
    ~HubTest() override
    {
        // The callback captures this, so it must be gone before the fixture is.
        fnd::NotificationCenter::defaultCenter().removeObserver(token_);
        // The notice lists hang on shared controllers that outlive a test; rows left in them would
        // show up in the next test's badges.
        MessagingScreens::clearNoticeLists();
        NoticeStore::setShared(nullptr);
    }

    // The home screen in a container with a new hub as its menu, the menu open, once the school has answered
    // what the two asked as they loaded: an answer that came later would reach whatever screen the test opened
    // by then (the settings screen alerts about a failed version check of the home screen, over everything).
    void showHub()
    {
        hub = std::make_shared<QMSideViewController>();
        showHome(hub);
        container->presentMenu(false);
        driver().advance(1);
        ASSERT_TRUE(driver().runUntil([] { return RequestManager::sharedRequestManager()->runningRequestCount() == 0; }));
    }
    // Starts the same scan that the hub makes when it is shown, and lets it finish before the
    // caller reads any badge.
    void recount()
    {
        fnd::NotificationCenter::defaultCenter().post("setupUnreadMessageCount");
        driver().settle();
    }
    SideTableViewCell* row(int index)
    {
        // The cells have to be laid out before the table can hand one out. The result is null when
        // the row has no cell or one of another type.
        hub->tableView().layoutIfNeeded();
        return dynamic_cast<SideTableViewCell*>(hub->tableView().cellForRow({0, index}));
    }
    // The badge text of a row, empty when it shows none.
    std::string badge(int index)
    {
        auto* cell = row(index);
        // A row without a cell also reads as empty, so only a non-empty expectation proves that
        // the row is there.
        return cell && !cell->unreadLable().isHidden() ? cell->unreadLable().text() : "";
    }
    void select(int index)
    {
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(row(index), nullptr);
        ASSERT_TRUE(driver().tap(*row(index)));
        // Gives the push animation time to end, so that topViewController() is the opened screen.
        driver().advance(1);
    }

    // Created by its initializer, which runs before the constructor's body hands it to
    // NoticeStore::setShared().
    std::shared_ptr<testsupport::RecordingNoticeStore> store = std::make_shared<testsupport::RecordingNoticeStore>();
    std::shared_ptr<QMSideViewController> hub;
    // Last user info by notification name. Reading a name that was never posted yields a null
    // value, which fails the comparison with an expected object.
    std::map<std::string, nlohmann::json> posted;

private:
    fnd::ObserverToken token_;
};

TEST(SideTableViewCellTest, TheBadgeShowsTheCountOr99PlusInTheSmallerFontAndHidesTheArrow)
{
    struct Case {
        std::int64_t count;
        std::string text;
        double fontSize;
    };
    // The limit lies between 99 and 100: 99 is still written out at size 14, while 100 already
    // turns into "99+" at size 12.
    for (const Case& c : std::vector<Case>{{1, "1", 14}, {99, "99", 14}, {100, "99+", 12}, {150, "99+", 12}}) {
        SCOPED_TRACE(c.count);
        SideTableViewCell cell;
        cell.setContent(c.count);
        EXPECT_FALSE(cell.unreadLable().isHidden());
        EXPECT_EQ(cell.unreadLable().text(), c.text);
        EXPECT_EQ(cell.unreadLable().font().size, c.fontSize);
        EXPECT_TRUE(cell.subImageButton().isHidden());
        // The same cell is set back to zero, as happens when a row's messages are read: the badge
        // must go and the arrow return.
        cell.setContent(0);
        EXPECT_TRUE(cell.unreadLable().isHidden());
        EXPECT_FALSE(cell.subImageButton().isHidden());
    }
}

TEST_F(HubTest, OneHundredAndFiftyUnreadMessagesShow99PlusOnTheMessagesRow)
{
    FakeImClient::ScriptedConversation chat{{"pupil_9", false}, {}};
    // The messages carry no ext, so all 150 count for the messages row and none for another row.
    for (int i = 0; i < 150; ++i) chat.messages.push_back(message("m" + std::to_string(i)));
    im->conversations = {chat};
    showHub();
    EXPECT_EQ(badge(QMSideViewController::kMessagesRow), "99+");
    EXPECT_EQ(row(QMSideViewController::kMessagesRow)->unreadLable().font().size, 12);
    // Going down from 150 to 99 in the same hub checks that the larger font comes back together
    // with the plain number.
    im->conversations[0].messages.resize(99);
    recount();
    EXPECT_EQ(badge(QMSideViewController::kMessagesRow), "99");
    EXPECT_EQ(row(QMSideViewController::kMessagesRow)->unreadLable().font().size, 14);
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// One scripted state of the IM service and what a scan must make of it: the badges, the values of
// the two notifications and the messages the scan itself marks as read.
struct RecountCase {
    const char* name;
    std::vector<FakeImClient::ScriptedConversation> conversations;
    // Starts at row 1, so row r is found at index r - 1. The order is messages, challenges,
    // homework, system.
    std::array<std::string, 4> badges; // rows 1 to 4
    // Both are flags of 0 or 1, not counts: two plain unread messages show "2" on the row but
    // still give number 1.
    int number, homework;
    // Ids the scan must leave read. Cases with homework or a challenge do not list those ids, as
    // such messages wait for the pupil to open them.
    std::vector<std::string> readAfterwards;
};

// The value of "pk" is JSON text inside the JSON ext and needs a parse of its own, which is what
// the broken cases make fail. The row's id comes from "pkId" beside it.
const nlohmann::json kPk = {{"pk", R"({"word": "apple", "score": 80})"}, {"pkId", "pk-7"}};

std::vector<RecountCase> recountCases()
{
    // A valid challenge counts twice, on the messages row and on the challenges row. Homework
    // counts on row 3 only, "check" and "system" on row 4 only, and these two are marked read once
    // imported. An unknown key such as "other" counts as plain chat. In the mixed case with a
    // broken challenge, homework "1", check "2" and plain "4" therefore give one each on rows 3, 4
    // and 1, and "3" adds nothing.
    return {
        {"plain", {{{"a", false}, {message("1")}}}, {"1", "", "", ""}, 1, 0, {}},
        {"homework", {{{"a", false}, {message("1", {{"homework", "unit 1"}})}}}, {"", "", "1", ""}, 1, 1, {}},
        {"check", {{{"a", false}, {message("1", {{"check", {{"score", 90}}}})}}}, {"", "", "", "1"}, 1, 0, {"1"}},
        {"pk", {{{"a", false}, {message("1", kPk)}}}, {"1", "1", "", ""}, 1, 0, {}},
        // A broken challenge is skipped alone: the rest of its conversation still counts.
        {"pk that does not parse",
         {{{"a", false}, {message("1", {{"pk", "{not json"}}), message("2")}}, {{"b", false}, {message("3")}}},
         {"2", "", "", ""}, 1, 0, {}},
        {"homework, check, broken pk and plain",
         {{{"a", false}, {message("1", {{"homework", "u"}}), message("2", {{"check", "c"}}),
                          message("3", {{"pk", "{not json"}}), message("4")}}},
         {"1", "", "1", "1"}, 1, 1, {"2"}},
        {"system", {{{"a", false}, {message("1", {{"system", "news"}})}}}, {"", "", "", "1"}, 1, 0, {"1"}},
        {"read ones", {{{"a", false}, {message("1", nullptr, true), message("2", {{"homework", "x"}}, true)}}},
         {"", "", "", ""}, 0, 0, {}},
        {"homework, check and plain",
         {{{"a", false}, {message("1", {{"homework", "u"}}), message("2", {{"check", "c"}}), message("3", {{"other", 1}})}}},
         {"1", "", "1", "1"}, 1, 1, {"2"}},
    };
}

TEST_F(HubTest, TheRecountGivesTheBadgesAndBothDotsOverScriptedConversations)
{
    showHub();
    for (const auto& c : recountCases()) {
        SCOPED_TRACE(c.name);
        // Row 4 counts imported notices, which stay in the shared lists; without clearing them,
        // the "check" case would add to the badges of the cases after it.
        MessagingScreens::clearNoticeLists();
        im->conversations = c.conversations;
        // Emptied so that a scan that posts nothing cannot pass with the values of the case
        // before.
        posted.clear();
        recount();
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(badge(r), c.badges[r - 1]) << "row " << r;
        // The friends row and the settings row never take part in the count.
        EXPECT_EQ(badge(0), "");
        EXPECT_EQ(badge(5), "");
        EXPECT_EQ(posted["mainViewShowRedIcom"], (nlohmann::json{{"number", c.number}}));
        EXPECT_EQ(posted["mainHonmworkShowRed"], (nlohmann::json{{"honmworkCound", c.homework}}));
        // The dot must follow the flag both ways, so a case with 0 also checks that the dot lit by
        // an earlier case goes out.
        EXPECT_EQ(!home->redIcon().isHidden(), c.number == 1);
        EXPECT_EQ(!home->homeworkRedIcon().isHidden(), c.homework == 1);
        for (const auto& id : c.readAfterwards) EXPECT_FALSE(im->isUnread(id)) << id;
    }
}

TEST_F(HubTest, NoticeKeysFromAPupilCountAsPlainChatAndChangeNothing)
{
    // The same four kinds of notice as in the recount cases, sent this time by "pupil_9", who is
    // not among the notice senders.
    const std::vector<nlohmann::json> exts = {{{"homework", "u"}}, {{"check", "c"}}, kPk, {{"system", "news"}}};
    showHub();
    for (const auto& ext : exts) {
        SCOPED_TRACE(ext.dump());
        MessagingScreens::clearNoticeLists();
        im->conversations = {{{"pupil_9", false}, {message("1", ext, false, "pupil_9")}}};
        posted.clear();
        recount();
        // Even "homework" and "check", which would leave this row empty when sent by a teacher,
        // count here as one chat message.
        EXPECT_EQ(badge(QMSideViewController::kMessagesRow), "1");
        for (int r : {QMSideViewController::kChallengesRow, QMSideViewController::kHomeworkRow,
                      QMSideViewController::kSystemRow})
            EXPECT_EQ(badge(r), "") << "row " << r;
        EXPECT_EQ(posted["mainHonmworkShowRed"], (nlohmann::json{{"honmworkCound", 0}}));
        // A scan marks imported "check" and "system" messages as read, so a message still unread
        // shows that it was not taken for a notice.
        EXPECT_TRUE(im->isUnread("1"));
        EXPECT_TRUE(MineChallengeViewController::shareController()->mineAcceptChallengeSource().rows().empty());
        EXPECT_TRUE(SystemAndTeacherReadViewController::shareController()->dataSystemSource().rows().empty());
        EXPECT_TRUE(SystemAndTeacherReadViewController::shareController()->dataTeachersSource().rows().empty());
    }
    // The same homework key from a pupil and from a teacher: opening the homework row must mark
    // only the teacher's message as read.
    im->conversations = {{{"pupil_9", false}, {message("p", {{"homework", "u"}}, false, "pupil_9")}},
                         {{"teacher_1", false}, {message("t", {{"homework", "u"}})}}};
    recount();
    select(QMSideViewController::kHomeworkRow);
    EXPECT_TRUE(im->isUnread("p")) << "opening the homework leaves a pupil's message unread";
    EXPECT_FALSE(im->isUnread("t"));
}

TEST_F(HubTest, ImportedNoticesAreKeptOnceAndClearEmptiesOnlyTheRows)
{
    im->conversations = {{{"a", false}, {message("1", kPk), message("2", {{"system", "news"}})}}};
    showHub();
    // The challenge's message stays unread and is found again by each scan, so only its id "pk-7"
    // keeps the list at one row. The system message was marked read by the first import and is not
    // found again.
    recount();
    recount();
    auto challenges = MineChallengeViewController::shareController();
    ASSERT_EQ(challenges->mineAcceptChallengeSource().rows().size(), 1u) << "the unread challenge is not added twice";
    EXPECT_EQ(challenges->mineAcceptChallengeSource().rows()[0].id, "pk-7");
    // The row holds the parsed content of the "pk" text, not the text itself.
    EXPECT_EQ(challenges->mineAcceptChallengeSource().rows()[0].content["word"], "apple");
    EXPECT_EQ(SystemAndTeacherReadViewController::shareController()->dataSystemSource().rows().size(), 1u);

    im->login("school3_42", "x", {});
    im->finishLogin();
    driver().settle();
    // Written straight into the store, behind the lists' backs, so that these records can reach
    // them only through a reload.
    store->contents[NoticeStore::Kind::SentChallenges] = {NoticeRecord{"s1", "me", {}, false}};
    // The last field tells the two requests apart: "f1" is still untreated and "f2" is done, which
    // gives an untreated count of 1.
    store->contents[NoticeStore::Kind::FriendRequests] = {NoticeRecord{"f1", "pupil_3", {}, false},
                                                          NoticeRecord{"f2", "pupil_4", {}, true}};
    std::vector<std::string> loads;
    // Attached after the login has settled, so that loads holds just what the reload below asks
    // for.
    store->onLoad = [&](const std::string& load) { loads.push_back(load); };
    MessagingScreens::reloadNoticeLists();
    // The comparison fixes the order as well as the set of lists, and each load names the
    // signed-in user as the owner.
    EXPECT_EQ(loads, (std::vector<std::string>{"load sentChallenges school3_42", "load receivedChallenges school3_42",
                                               "load teachers school3_42", "load system school3_42",
                                               "load friends school3_42"}));
    EXPECT_EQ(challenges->unreadCount(), 1) << "the lists now hold what the store holds";
    EXPECT_EQ(ApplyFriendViewController::shareController()->untreatedCount(), 1);
    recount();
    EXPECT_EQ(badge(QMSideViewController::kSystemRow), "1")
        << "the untreated request; the reload replaced the imported news by what the store holds";

    // clear() drops the rows in memory and leaves the store alone, so loading again brings the
    // unread "s1" back.
    challenges->clear();
    EXPECT_EQ(challenges->unreadCount(), 0);
    challenges->loadChallengeSourceFromLocalDB();
    EXPECT_EQ(challenges->unreadCount(), 1) << "stored challenges stay";
}

TEST_F(HubTest, WithoutAnImUserTheListsAreNotReloaded)
{
    // Stored lists belong to an IM user; with nobody signed in there is no owner to load for, and
    // the reload must not reach the store at all.
    im->logoff(false, {});
    std::vector<std::string> loads;
    store->onLoad = [&](const std::string& load) { loads.push_back(load); };
    MessagingScreens::reloadNoticeLists();
    EXPECT_TRUE(loads.empty());
}

TEST_F(HubTest, ANoticeFoundWithoutAnImUserStaysUnreadAndTheScanAfterTheLoginImportsIt)
{
    // Signed off before the hub is shown, so its first scan already meets the two notices without
    // a user.
    im->logoff(false, {});
    im->conversations = {{{"teacher_1", false}, {message("c1", {{"check", "Ms Li"}}), message("s1", {{"system", 1}})}}};
    showHub();
    auto notices = SystemAndTeacherReadViewController::shareController();
    EXPECT_TRUE(notices->dataTeachersSource().rows().empty());
    EXPECT_TRUE(notices->dataSystemSource().rows().empty());
    // The unread mark is what lets a later scan find the notice. Marking it read here, with
    // nothing stored, would lose it for good.
    EXPECT_TRUE(im->isUnread("c1"));
    EXPECT_TRUE(im->isUnread("s1"));
    EXPECT_TRUE(store->saved.empty()) << "nothing is stored without its owner";

    im->login("school3_42", "x", {});
    im->finishLogin();
    // The same messages are scanned again, now with an owner: both are imported and marked read,
    // and row 4 shows 2, one for "check" and one for "system".
    recount();
    EXPECT_EQ(notices->dataTeachersSource().rows().size(), 1u);
    EXPECT_EQ(notices->dataSystemSource().rows().size(), 1u);
    EXPECT_FALSE(im->isUnread("c1"));
    EXPECT_EQ(badge(QMSideViewController::kSystemRow), "2");
}

TEST_F(HubTest, TheHomeworkCountArrivesByNotificationAndTheHomeworkRowClearsItAndOpensANewHub)
{
    im->conversations = {{{"a", false}, {message("h1", {{"homework", "u1"}}), message("h2", {{"homework", "u2"}}),
                                         message("p1")}}};
    showHub();
    // No recount() is needed here, as showing the hub scans the conversations by itself.
    EXPECT_EQ(badge(QMSideViewController::kHomeworkRow), "2");
    // The count in the notification replaces the scanned one: 2 becomes 5, not 7.
    fnd::NotificationCenter::defaultCenter().post("unreadHomeworkCount", nullptr, {{"unreadCount", 5}});
    driver().settle();
    EXPECT_EQ(badge(QMSideViewController::kHomeworkRow), "5");

    select(QMSideViewController::kHomeworkRow);
    EXPECT_NE(dynamic_cast<ResultViewController*>(navigation->topViewController()), nullptr);
    EXPECT_FALSE(im->isUnread("h1"));
    EXPECT_FALSE(im->isUnread("h2"));
    EXPECT_TRUE(im->isUnread("p1")) << "only homework notices are marked read";
    EXPECT_EQ(hub->unreadHomeworkCount(), 0);
    EXPECT_EQ(posted["mainHonmworkShowRed"], (nlohmann::json{{"honmworkCound", 0}}));
    navigation->popViewController(false);
    driver().settle();
    // A new scan must still find no homework. This shows that the messages were marked read with
    // the IM client, and that the count was not just set to 0 in the hub.
    recount();
    EXPECT_EQ(badge(QMSideViewController::kHomeworkRow), "");
}

TEST_F(HubTest, TheRowsOpenTheirScreensAndALeftSwipeClosesTheMenu)
{
    struct Case {
        int row;
        std::function<bool(ui::ViewController*)> opened;
    };
    // Row 3 is left out because the homework test opens it. Row 2 must be the shared challenge
    // controller itself, so it is compared by pointer; the others are checked by type, and all but
    // the settings screen by layout name too.
    const std::vector<Case> cases = {
        {0, [](ui::ViewController* c) { return dynamic_cast<MineFriendViewController*>(c) && c->layoutName() == "MineFriendViewController"; }},
        {1, [](ui::ViewController* c) { return dynamic_cast<MineMessageViewController*>(c) && c->layoutName() == "MineMessageViewController"; }},
        {2, [](ui::ViewController* c) { return c == MineChallengeViewController::shareController().get(); }},
        {4, [](ui::ViewController* c) { return dynamic_cast<SystemMessageViewController*>(c) && c->layoutName() == "SystemMessageViewController"; }},
        {5, [](ui::ViewController* c) { return dynamic_cast<SettingViewController*>(c) != nullptr; }},
    };
    showHub();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        select(c.row);
        EXPECT_TRUE(c.opened(navigation->topViewController()));
        // The home screen and the opened screen: a row pushes exactly one controller.
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        // Back to the home screen, so that every case starts from a stack of one. The menu stays
        // open meanwhile, which the check before the swipe relies on.
        navigation->popViewController(false);
        driver().settle();
    }
    ASSERT_TRUE(container->isMenuVisible());
    ASSERT_TRUE(driver().swipe(hub->view(), Swipe::Left));
    driver().advance(1);
    EXPECT_FALSE(container->isMenuVisible());
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(HubTest, WithTheMenuOpenATapOnTheShrunkHomeScreenLandsOnWhatIsDrawnThere)
{
    showHub();
    ui::Button& books = home->featureButton(4);
    // The point goes through the transforms of the shrunk home screen, whereas the button's frame
    // knows nothing of them.
    const ui::Point drawn = centreInWindow(books);
    // Makes sure the two positions differ; if they were equal, the tap below would prove nothing
    // about the transform.
    EXPECT_GT(drawn.x, books.frame().midX()) << "the button is drawn moved right with the home screen";
    // Taps a window point instead of naming the button, so the hit test itself has to find the
    // view drawn there.
    ASSERT_TRUE(driver().tapAt(drawn));
    driver().advance(1);
    EXPECT_NE(dynamic_cast<MainBookListViewController*>(navigation->topViewController()), nullptr);
}

// Where the pictures of this test go: $PARLORA_SCREENSHOT_DIR when set, else a temporary folder.
std::filesystem::path shotFolder(const TempDir& fallback)
{
    // A variable that is set but empty counts as not set.
    const char* dir = std::getenv("PARLORA_SCREENSHOT_DIR");
    return dir && *dir ? std::filesystem::path(dir) : fallback.path();
}

TEST_F(HubTest, TheHostPaintsTheHomeScreenWithItsDotsAndTheOpenMenu)
{
    // One homework notice and one plain message light both the general dot and the homework dot;
    // the reply below lights the third one.
    im->conversations = {{{"a", false}, {message("1", {{"homework", "u1"}}), message("2")}}};
    server().setReply("getPersonWordMess", {200, R"([{"notepadNum": 2}])"});
    // Not showHub(), because that opens the menu at once and the first picture needs the home
    // screen alone.
    hub = std::make_shared<QMSideViewController>();
    showHome(hub);
    ASSERT_TRUE(driver().runUntil([&] { return !home->twoMinuteRedIcon().isHidden(); }));
    driver().advance(2);
    TempDir folder("parlora-home");
    const auto homeShot = shotFolder(folder) / "home.png";
    // Saved at scale 2, so a window point is looked up at twice its coordinates: (100, 30) is
    // pixel (200, 60).
    ASSERT_TRUE(testsupport::saveScreenPng(homeShot, 2));
    QImage image(QString::fromStdString(homeShot.string()));
    for (ui::ImageView* dot : {&home->redIcon(), &home->homeworkRedIcon(), &home->twoMinuteRedIcon()}) {
        ASSERT_FALSE(dot->isHidden());
        const ui::Point centre = centreInWindow(*dot);
        const QColor colour = image.pixelColor(static_cast<int>(centre.x * 2), static_cast<int>(centre.y * 2));
        // Bounds instead of one exact colour, so that smoothing and small differences in shade do
        // not matter.
        EXPECT_GT(colour.red(), 200);
        EXPECT_LT(colour.green(), 100);
    }

    container->presentMenu(false);
    driver().advance(1);
    const auto menuShot = shotFolder(folder) / "menu.png";
    ASSERT_TRUE(testsupport::saveScreenPng(menuShot, 2));
    QImage menu(QString::fromStdString(menuShot.string()));
    const ui::Point badgeCentre = centreInWindow(row(QMSideViewController::kHomeworkRow)->unreadLable());
    // Ten pixels left of the centre, which is five points at scale 2, to sample the badge's
    // background beside the digit in its middle.
    EXPECT_GT(menu.pixelColor(static_cast<int>(badgeCentre.x * 2) - 10, static_cast<int>(badgeCentre.y * 2)).red(), 200)
        << "the homework badge is painted";
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

}  // namespace q_m_side_view_controller_test
} // namespace hometest
