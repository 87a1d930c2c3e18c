// Sharing a work: the classmate picker and share screen (requests 88 and 87), and the timeline share with its
// link rule through the share service.
#include "DubbingScreenTest.h"

#include "dubbing/YCMostViewController.h"
#include "dubbing/YCSchoolShareVC.h"
#include "dubbing/YCSelectStudentCell.h"
#include "dubbing/YCSelectStudentVC.h"
#include "dubbing/YCTimelineShare.h"
#include "dubbing/YCVoiceTableViewCell.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/DesktopShareService.h"
#include "platform/ui/Hint.h"
#include "platform/ui/Pasteboard.h"
#include "support/RecordingShareService.h"
#include "support/TextInputDriver.h"

#include <fstream>

namespace dubbingtest {
namespace gallery_shares_test {

// Follows a work from the share screen to the classmate picker and back, and separately through a
// list's share menu to the timeline. The picker's choice returns to the share screen as names,
// while the request carries the ids. The share screen must be opened first, since the picker is
// reached from it, and server replies are replaced between attempts to move from a refusal to a
// success. The timeline test reads what was copied, logged and hinted.
const json kClassmates = json::array({{{"name", "韩梅梅"}, {"uid", "uid1"}},
                                      {{"name", "李雷"}, {"uid", "uid2"}},
                                      {{"name", "王芳"}, {"uid", "uid3"}}});

class GallerySharesTest : public DubbingScreenTest {
protected:
    std::shared_ptr<YCSchoolShareVC> openShare()
    {
        auto share = std::make_shared<YCSchoolShareVC>();
        // The model goes in before the screen is shown, as the suggested message is made from the
        // work: work 7 gives 学生7 and 电影7.
        share->setVoiceModel(YCVoiceModel::initWithDic(work(7)));
        return show(share);
    }
    YCSelectStudentVC& openPicker(YCSchoolShareVC& share)
    {
        // The reply is set before the picker opens and asks for it. The wait below is for exactly
        // three classmates, so a test with another list must open the picker itself.
        reply("findAllShareFriendForPhone", {{"result", 1}, {"data", kClassmates}});
        share.selectStudentBtn_Pressed();
        driver().advance(0.5);
        auto* picker = dynamic_cast<YCSelectStudentVC*>(navigation->topViewController());
        EXPECT_NE(picker, nullptr);
        EXPECT_TRUE(waitFor([&] { return picker->studentsArray().size() == 3; }));
        return *picker;
    }
    // Row 0 is not a classmate: three classmates make four rows, so they stand at 1 to 3. A cell
    // of another type throws std::bad_cast instead of giving null.
    YCSelectStudentCell& row(YCSelectStudentVC& picker, int index)
    {
        driver().settle();
        return dynamic_cast<YCSelectStudentCell&>(*picker.tableView().cellForRow({0, index}));
    }
};

TEST_F(GallerySharesTest, ChoosingEveryClassmateOneByOneSwitchesTheAllButtonAndTheConfirmTitle)
{
    auto share = openShare();
    YCSelectStudentVC& picker = openPicker(*share);
    EXPECT_EQ(picker.tableView().numberOfRows(0), 4);
    EXPECT_EQ(picker.headerView().rightButton().title(ui::Normal), "确定(0/3)");
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(driver().tap(row(picker, i).selectBtn()));
    EXPECT_TRUE(picker.selectAll());
    EXPECT_EQ(picker.selectAllBtn().image(ui::Normal)->name, "unselect.png");
    EXPECT_EQ(picker.headerView().rightButton().title(ui::Normal), "确定(3/3)");
    ASSERT_TRUE(driver().tap(row(picker, 2).selectBtn()));
    EXPECT_EQ(picker.headerView().rightButton().title(ui::Normal), "确定(2/3)");
    EXPECT_EQ(picker.selectAllBtn().image(ui::Normal)->name, "select");
    // Two are still chosen here. The tap follows the flag and not the button's picture, so it
    // clears them instead of adding the third.
    ASSERT_TRUE(driver().tap(picker.selectAllBtn()));
    EXPECT_TRUE(picker.selectStudentsArray().empty()) << "the flag stayed set: the all button clears everything";
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(row(picker, i).isSelected());
}

TEST_F(GallerySharesTest, TheConfirmedSelectionIsSentWithTheKeptMessage)
{
    auto share = openShare();
    EXPECT_EQ(share->commentTextView().text(), "学生7倾情配音的《电影7》，快来围观吧～");
    EXPECT_EQ(share->contentLabel().text(), "至少分享给一个同学");
    testsupport::TextInputDriver typing(driver());
    ASSERT_TRUE(typing.focus(share->commentTextView()));
    typing.type(share->commentTextView(), "好听");
    // Kept as read, so the checks below compare with what the field held after typing, wherever
    // the words went in.
    const std::string message = share->commentTextView().text();

    // Calls the handler itself, so the refusal does not depend on the button's state. The hint
    // must come without a request.
    share->shareBtn_Pressed();
    driver().settle();
    EXPECT_TRUE(hinted("至少分享给一个同学"));
    EXPECT_TRUE(sent("dubbingShareForPhone").empty());

    YCSelectStudentVC& picker = openPicker(*share);
    ASSERT_TRUE(driver().tap(picker.selectAllBtn()));
    ASSERT_TRUE(driver().tap(picker.headerView().rightButton()));
    driver().advance(0.5);
    ASSERT_EQ(navigation->topViewController(), share.get());
    EXPECT_EQ(share->contentLabel().text(), "@韩梅梅; @李雷; @王芳; ");
    EXPECT_EQ(share->commentTextView().text(), message) << "the message survives the picker";
    EXPECT_TRUE(share->shareButton().isEnabled());

    // A refused share leaves the screen up, so the same choice and message can be sent again by
    // the next tap.
    reply("dubbingShareForPhone", {{"result", 0}});
    ASSERT_TRUE(driver().tap(share->shareButton()));
    ASSERT_TRUE(waitFor([&] { return hinted("分享失败"); }));
    EXPECT_EQ(navigation->topViewController(), share.get());

    reply("dubbingShareForPhone", {{"result", 1}});
    ASSERT_TRUE(driver().tap(share->shareButton()));
    ASSERT_TRUE(waitFor([&] { return hinted("分享成功"); }));
    EXPECT_NE(navigation->topViewController(), share.get());
    // Both attempts are on record, so the last is taken. Each id is followed by @, the final one
    // too: three ids give uid1@uid2@uid3@.
    const auto request = sent("dubbingShareForPhone").back();
    EXPECT_EQ(request.paras, json::array({"uid1@uid2@uid3@", "907", message, "电影7", "42", "pupil7", "7"}));
}

TEST_F(GallerySharesTest, TheMessageRefusesEmojiAndCutsAPasteAfterTheLeadingBlanks)
{
    auto share = openShare();
    testsupport::TextInputDriver typing(driver());
    ui::TextView& text = share->commentTextView();
    text.setText("  " + std::string(199, 'x'));
    ASSERT_TRUE(typing.focus(text));
    // The field starts at 2 + 199 = 201 characters with the caret at the end. The refused emoji
    // leaves that length, and of the 50 pasted letters 2 fit: 203 in all, or 201 after the two
    // leading blanks.
    text.setSelectedRange({text.textLength(), 0});
    EXPECT_FALSE(typing.pasteText(text, "\xF0\x9F\x98\x80")) << "an emoji is refused whole";
    ASSERT_TRUE(typing.pasteText(text, std::string(50, 'y')));
    EXPECT_EQ(text.textLength(), 203u);
}

TEST_F(GallerySharesTest, APickerWithoutClassmatesShowsTheEmptyView)
{
    auto share = openShare();
    reply("findAllShareFriendForPhone", {{"result", 1}, {"data", json::array()}});
    share->selectStudentBtn_Pressed();
    driver().advance(0.5);
    auto* picker = dynamic_cast<YCSelectStudentVC*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitFor([&] { return driver().hud() == nullptr; }));
    EXPECT_EQ(picker->nullView().stateLabel().text(), "榜单为空!");
    reply("findAllShareFriendForPhone", {{"result", 0}});
    picker->routerEvent("kRouterEventConfirmHeadEventNameRefresh", {});
    ASSERT_TRUE(waitFor([&] { return hinted("系统异常，请稍后再试"); }));
}

TEST(YCTimelineShareTest, TheDomainPartDropsTheSchemeAndOneFinalSlash)
{
    EXPECT_EQ(YCTimelineShare::domainPart("http://h/"), "h");
    EXPECT_EQ(YCTimelineShare::domainPart("https://h/p/"), "h/p");
    EXPECT_EQ(YCTimelineShare::domainPart("http://h:8090"), "h:8090");
    EXPECT_EQ(YCTimelineShare::domainPart("http://"), std::nullopt);
    // What is left after the scheme is one slash, and dropping it leaves no host, so there is no
    // value.
    EXPECT_EQ(YCTimelineShare::domainPart("http:///"), std::nullopt);
}

// The desktop has no timeline: its share copies the link, logs one post and says only that the link was copied.
TEST_F(GallerySharesTest, TheTimelineShareCopiesTheLinkAndLogsOnePost)
{
    reply("dubbingDsListBestForPhone", {{"result", 1}, {"data", works(5, 2)}});
    auto list = show(std::make_shared<YCMostViewController>(2));
    ASSERT_TRUE(waitFor([&] { return list->dataArray().size() == 2; }));
    list->tableView().setContentOffset({0, 0});
    driver().settle();
    auto* row = dynamic_cast<YCVoiceTableViewCell*>(list->tableView().cellForRow({0, 0}));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver().tap(row->shareButton()));
    ASSERT_TRUE(driver().tap("微信分享"));
    ASSERT_TRUE(waitFor([&] { return hinted("链接已复制"); }));
    EXPECT_FALSE(hinted("分享成功")) << "nothing was posted to a timeline";
    const std::string link = *ui::Pasteboard::general().string();
    EXPECT_NE(link.find("/shareDubbingAction.action?reid=5&domainUrl=127.0.0.1:" + std::to_string(server().port())),
              std::string::npos)
        << link;
    std::ifstream log(fnd::StorageFolders::documents() / "shares.jsonl");
    std::string line, last;
    int lines = 0;
    while (std::getline(log, line)) {
        ++lines;
        last = line;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(json::parse(last)["text"], "快来感受一下学生5的配音吧！简直是原著重现，毫无违和感！");

    // A service's outcome is told as it is: a post made, a link copied, or nothing.
    using Outcome = services::ShareService::PostOutcome;
    // A null text means that neither hint may appear.
    const std::pair<Outcome, const char*> outcomes[] = {
        {Outcome::Posted, "分享成功"}, {Outcome::LinkCopied, "链接已复制"}, {Outcome::NotPosted, nullptr}};
    for (const auto& [outcome, told] : outcomes) {
        // A new recorder for each outcome starts with no calls, and the cleared hint log keeps the
        // last turn's hint from counting.
        auto recording = std::make_shared<services::RecordingShareService>();
        recording->postOutcome = outcome;
        services::ShareService::install(recording);
        ui::Hint::clearLog();
        driver().advance(2);
        ASSERT_TRUE(driver().tap(row->shareButton()));
        ASSERT_TRUE(driver().tap("微信分享"));
        driver().advance(0.5);
        ASSERT_EQ(recording->calls.size(), 2u);
        EXPECT_EQ(recording->calls[1].rfind("timeline 快来感受一下学生5", 0), 0u);
        // told is tested before a string is made from it, since a std::string cannot be built from
        // null. For NotPosted both sides are false.
        for (const char* hint : {"分享成功", "链接已复制"})
            EXPECT_EQ(hinted(hint), told && std::string(told) == hint) << hint;
    }
    services::ShareService::install(nullptr);

    DataSource::sharedDataSource()->appInfo()->schoolUrl = "http://";
    driver().advance(2);
    ASSERT_TRUE(driver().tap(row->shareButton()));
    ASSERT_TRUE(driver().tap("微信分享"));
    driver().settle();
    EXPECT_TRUE(hinted("分享失败")) << "a school address without a host posts nothing";
}

}  // namespace gallery_shares_test
} // namespace dubbingtest
