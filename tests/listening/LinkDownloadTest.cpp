// Materials downloaded from a scanned link: the scanner from the player's menu, the confirm when the list is
// back, the checks, the name, the download box with and without a length, "完成", cancelling by leaving, a cut
// connection, and the ids of link materials.
#include "ListeningScreenTest.h"

#include "listening/LinkDownload.h"
#include "listening/LinkDownloadBox.h"
#include "listening/LinkMaterial.h"
#include "listening/ListenExerciseController.h"
#include "listening/MHPopMenu.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Utf8.h"
#include "support/CodePictures.h"
#include "support/media/FakeMediaDevices.h"

namespace listeningtest {
namespace link_download_test {

// The scans go through the real path: a QR picture is drawn, the camera shows it, and the confirm
// is answered. The player's screen comes from show(), which has to run before scan(), box() or
// boxShown().
class LinkDownloadTest : public ListeningScreenTest {
protected:
    // 40960 bytes, which the box shows as 40k.
    static constexpr std::size_t kSize = 40 * 1024;

    LinkDownloadTest()
    {
        DataSource::sharedDataSource()->userExamBooks = {makeBook(kBookId, "三年级泛听")};
        // Together the two names make "Unit 3" and its first suffix "_0" taken, so a link called
        // "Unit 3" becomes "Unit 3_1". The address of the first serves as the link that was
        // already downloaded.
        addMaterial(kBookId, 1, "Unit 3", 9)->mp3Url = "http://127.0.0.1:1/listening/1.mp3";
        addMaterial(kBookId, 2, "Unit 3_0", 9);
    }
    void SetUp() override
    {
        if (!testsupport::haveQrEncoder()) GTEST_SKIP() << "the qrencode command is not installed";
    }

    // The link of a file of the file server, escaped as a QR code would carry it.
    std::string link(const std::string& escapedPath) const { return files.baseUrl() + escapedPath; }
    void serve(const std::string& path, schoolserver::FileServer::File file)
    {
        // Empty bytes stand for kSize bytes of the pattern, so a test can set just a speed or a
        // cut and still serve a full file.
        if (file.bytes.empty()) file.bytes = patternBytes(kSize);
        files.setFile(path, std::move(file));
    }

    void show()
    {
        screen = std::make_shared<ListenExerciseController>();
        navigation = driver().showInNavigation(screen);
    }
    // Menu row "扫一扫", the camera shows the code of `text`, the scanner goes and the list is back.
    bool scan(const std::string& text)
    {
        // The counter gives each scan its own picture file within a test.
        const auto png = home() / ("code" + std::to_string(++codes) + ".png");
        // ADD_FAILURE() records the failure, and the comma then makes false the returned value, so
        // the caller stops too.
        if (!testsupport::writeQrPngAt(png, text, 600, 180, 180)) return ADD_FAILURE() << "draw", false;
        media().setCameraShots({{png.string()}}, 0.1);
        screen->popMenuClick();
        driver().settle();
        const auto menus = driver().findAll<MHPopMenu>();
        if (menus.empty() || !driver().tap(menus.back()->row(2))) return ADD_FAILURE() << "menu " << menus.size(), false;
        // The menu needs its close delay first; the remaining 1.5 seconds are for the scanner to
        // open, read the code and go.
        driver().advance(MHPopMenu::kCloseDelay + 1.5);  // the first picture is read at once
        // False while something is still presented over the list, for instance when the code was
        // not read.
        return navigation->presentedViewController() == nullptr;
    }
    // Scans the link and answers the confirm with "确认下载".
    bool scanAndConfirm(const std::string& text)
    {
        if (!scan(text)) return false;
        ui::AlertView* confirm = driver().topAlert();
        // The message must equal the scanned text exactly, so a link with escapes is expected to
        // show them undecoded.
        if (!confirm || confirm->title() != "扫描成功" || confirm->message() != text) return false;
        if (!driver().pressAlertButton(1)) return false;
        // Time for the outcome to appear: either the download box or an alert that refuses the
        // link.
        driver().advance(0.5);
        return true;
    }
    LinkDownloadBox* box() { return screen->linkDownload().box(); }
    // box() can be null, so tests ask this before they read its labels.
    bool boxShown() { return box() && box()->isShown(); }
    std::string topAlertMessage() { return driver().topAlert() ? driver().topAlert()->message() : "<no alert>"; }
    std::vector<std::shared_ptr<Lesson>> linkMaterials() const
    {
        std::vector<std::shared_ptr<Lesson>> found;
        // A negative book id is what marks a material from a link; those added by the constructor
        // belong to kBookId.
        for (const auto& lesson : DataSource::sharedDataSource()->ExamLessonsArray)
            if (lesson->bookIndexID < 0) found.push_back(lesson);
        return found;
    }
    std::size_t fetches(const std::string& path) const
    {
        std::size_t count = 0;
        // The comparison adds 1 for a matching request and 0 otherwise.
        for (const auto& request : files.requests()) count += request.path == path;
        return count;
    }

    std::shared_ptr<ListenExerciseController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    int codes = 0;
};

TEST_F(LinkDownloadTest, NamesTakeTheFirstFreeSuffixAndTheLastThirtyCharacters)
{
    const auto& materials = DataSource::sharedDataSource()->ExamLessonsArray;
    const std::string forty = "abcdefghij0123456789ABCDEFGHIJklmnopqrst";
    std::string chinese;
    // 31 characters of 3 bytes each, 93 bytes in all.
    for (int i = 0; i < 31; ++i) chinese += "听";
    struct Case {
        std::string link, name;
    };
    // "Unit%203.part.mp3" gives "Unit 3"; that and "Unit 3_0" are taken, so the name is "Unit
    // 3_1". "Unit 4" is free and gets no suffix. Of 40 letters the last 30 stay, hence substr(10).
    // "a" and 31 Chinese characters make 32, so "a" and one of 3 bytes go, hence substr(3). For
    // %C4%E3%BA%C3, C4 has no valid follower, E3 BA is an unfinished sequence and C3 stands alone:
    // three replacement characters.
    for (const Case& c : {Case{"http://h/m/Unit%203.part.mp3", "Unit 3_1"}, Case{"http://h/m/Unit 4.mp3", "Unit 4"},
                          Case{"http://h/" + forty + ".mp3", forty.substr(10)},
                          Case{"http://h/a" + chinese + ".mp3", chinese.substr(3)},
                          Case{"http://h/%FF%FEbad.mp3", "\uFFFD\uFFFDbad"},
                          Case{"http://h/%C4%E3%BA%C3.mp3", "\uFFFD\uFFFD\uFFFD"}}) {
        const std::string name = LinkMaterial::nameFor(c.link, materials);
        EXPECT_EQ(name, c.name) << c.link;
        // Counts characters, not bytes: the Chinese name has 90 bytes but 30 characters.
        EXPECT_LE(ui::utf8::length(name), LinkMaterial::kNameLength);
        // A name cut in the middle of a character would not come back unchanged from decoding and
        // encoding.
        EXPECT_EQ(ui::utf8::encode(ui::utf8::decode(name)), name) << "whole characters";
    }
}

TEST_F(LinkDownloadTest, RefusedLinksAreNeverFetched)
{
    serve("/m/a.MP3", {});
    serve("/m/b.mp3", {});
    show();
    struct Case {
        std::string text;
        const char* message;
        bool offline;
    };
    // In order: an ending in capitals, another scheme, no scheme, the address of a material
    // already in the list, and a good link with no network. The files of the first and last exist
    // on the server, so a fetch would have succeeded.
    const std::vector<Case> cases = {
        {link("/m/a.MP3"), "暂时只支持mp3格式的音频文件", false},
        {"ftp://127.0.0.1/m/b.mp3", "暂时只支持mp3格式的音频文件", false},
        {"/m/b.mp3", "暂时只支持mp3格式的音频文件", false},
        {"http://127.0.0.1:1/listening/1.mp3", "已下载过本条数据", false},
        {link("/m/b.mp3"), "请检查网络连接", true},
    };
    for (const Case& c : cases) {
        // Set anew in each round, so only the last case is offline and the other alerts cannot
        // come from the network check.
        net::Reachability::setStatus(c.offline ? net::Reachability::Status::None : net::Reachability::Status::WiFi);
        ASSERT_TRUE(scanAndConfirm(c.text)) << c.text;
        EXPECT_EQ(topAlertMessage(), c.message) << c.text;
        EXPECT_FALSE(boxShown()) << c.text;
        // The alert has to go, or it would be in the way of the next round's confirm.
        driver().pressAlertButton(0);
    }
    // A fetch that started late would show up within this second.
    driver().advance(1);
    EXPECT_TRUE(files.requests().empty());
    EXPECT_TRUE(linkMaterials().empty());
}

TEST_F(LinkDownloadTest, TheBoxShowsSizeAndShareAndDoneLeavesTheNewMaterialCurrentAndPaused)
{
    const std::string bytes = patternBytes(kSize);
    // 40 KB at 16 KB a second take about 2.5 seconds, long enough to find the box open with its
    // name and "取消".
    serve("/m/Unit 3.part.mp3", {.bytes = bytes, .bytesPerSecond = 16 * 1024});
    // Set before the file exists: the first link material gets book id -1 and lesson id 0, which
    // fix its path.
    media().setDuration(mp3Of(-1, 0), 12);
    show();
    ASSERT_TRUE(scanAndConfirm(link("/m/Unit%203.part.mp3")));
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(box()->nameLabel().text(), "Unit 3_1");
    EXPECT_EQ(box()->cancelBtn().currentTitle(), "取消");
    ASSERT_TRUE(waitFor([&] { return box()->isDone(); }));
    EXPECT_EQ(box()->sizeLabel().text(), "大小:40k");
    EXPECT_EQ(box()->progressLabel().text(), LinkDownloadBox::kDone);
    EXPECT_TRUE(box()->progressView().isHidden());
    EXPECT_FALSE(box()->doneImageView().isHidden());
    // The button that cancels during the download now only closes the box; the material stays.
    ASSERT_TRUE(driver().tap(box()->cancelBtn()));
    EXPECT_FALSE(boxShown());
    ASSERT_EQ(linkMaterials().size(), 1u);
    const auto added = linkMaterials().front();
    EXPECT_EQ(added->bookIndexID, -1);
    EXPECT_EQ(added->lessonId, 0);
    EXPECT_EQ(added->status, Lesson::kStatusReady);
    EXPECT_EQ(readFile(mp3Of(-1, 0)), bytes);
    EXPECT_EQ(AVAudioTool::sharedAudio().playingMusicFileName(), "-1_0");
    EXPECT_EQ(screen->lessonLabel().text(), "Unit 3_1");
    EXPECT_FALSE(screen->playOrPauseBtn().isSelected());
    EXPECT_TRUE(screen->playOrPauseBtn().isEnabled());
    ASSERT_NE(AVAudioTool::sharedAudio().currentAudioPlayer(), nullptr);
    EXPECT_FALSE(AVAudioTool::sharedAudio().currentAudioPlayer()->isPlaying());
    EXPECT_DOUBLE_EQ(AVAudioTool::sharedAudio().currentAudioPlayer()->currentTime(), 0);
    // Row 2 because the two materials from the constructor take rows 0 and 1.
    auto* row = dynamic_cast<ListenExerciseCell*>(screen->tableView().cellForRow({0, 2}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contentLabel().textColor(), ui::Color::rgb(57, 135, 201));
    EXPECT_TRUE(missingPictures().empty());
    // No window is left over the screen: its buttons take touches again.
    EXPECT_EQ(ui::Application::shared().topmostWindow(), &driver().window());
    ASSERT_TRUE(driver().tap(screen->playOrPauseBtn())) << "the player is covered";
    EXPECT_TRUE(AVAudioTool::sharedAudio().currentAudioPlayer()->isPlaying());
}

TEST_F(LinkDownloadTest, WithoutALengthTheSizeIsBeingCountedUntilTheEnd)
{
    serve("/m/nolength.mp3", {.announceLength = false, .bytesPerSecond = 16 * 1024});
    show();
    ASSERT_TRUE(scanAndConfirm(link("/m/nolength.mp3")));
    // The half second below has to start when the server has the request, not when the confirm was
    // answered.
    ASSERT_TRUE(waitFor([&] { return fetches("/m/nolength.mp3") == 1; }));
    // The condition is never true, so this runs for the full 0.5 seconds. About 8 of the 40 KB
    // have been sent by then, and the download is still going on.
    driver().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(box()->sizeLabel().text(), LinkDownloadBox::kUnknownSize);
    // With no total there is no share to work out, so it stays at 0% although bytes are arriving.
    EXPECT_EQ(box()->progressLabel().text(), "正在下载中...0%");
    ASSERT_TRUE(waitFor([&] { return box()->isDone(); }));
    EXPECT_EQ(linkMaterials().size(), 1u);
}

TEST_F(LinkDownloadTest, LeavingMidDownloadCancelsItRemovesThePartialFileAndForgetsTheLink)
{
    // 409600 bytes at 4096 a second need 100 seconds, so the download is far from its end when the
    // screen is left.
    serve("/m/slow.mp3", {.bytes = patternBytes(10 * kSize), .bytesPerSecond = 4 * 1024});
    show();
    ASSERT_TRUE(scanAndConfirm(link("/m/slow.mp3")));
    const std::string partial = mp3Of(-1, 0) + ".part";
    ASSERT_TRUE(waitFor([&] { return fetches("/m/slow.mp3") == 1; }));
    driver().runUntil([] { return false; }, 1.0);
    ASSERT_TRUE(boxShown());
    // Covering the screen is enough to cancel. The checks that follow have no wait between them,
    // so the box, the transfer and the partial file must be gone as soon as the push returns.
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    EXPECT_FALSE(boxShown());
    EXPECT_FALSE(screen->linkDownload().isRunning());
    EXPECT_FALSE(fs::exists(partial));
    // On return the screen must not ask about the old link again, which is why the stored address
    // has to be empty.
    navigation->popViewController(false);
    driver().advance(0.5);
    EXPECT_EQ(driver().topAlert(), nullptr) << "no confirm on return: " << topAlertMessage();
    EXPECT_FALSE(screen->downloadUrl().has_value());
    // Time for a late write to bring the partial file back, if the transfer were still alive.
    driver().runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_FALSE(fs::exists(mp3Of(-1, 0)));
    EXPECT_TRUE(linkMaterials().empty());
}

TEST_F(LinkDownloadTest, ACutConnectionFailsAndAddsNothing)
{
    // The connection ends after 5000 of 40960 bytes. Neither the partial file nor one under the
    // final name may remain.
    serve("/m/cut.mp3", {.cutAfter = 5000});
    show();
    ASSERT_TRUE(scanAndConfirm(link("/m/cut.mp3")));
    ASSERT_TRUE(waitFor([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(topAlertMessage(), "下载失败，请检查网络");
    EXPECT_FALSE(boxShown());
    EXPECT_TRUE(linkMaterials().empty());
    EXPECT_FALSE(fs::exists(mp3Of(-1, 0) + ".part"));
    EXPECT_FALSE(fs::exists(mp3Of(-1, 0)));
}

TEST_F(LinkDownloadTest, TwoLinkMaterialsHaveTheirOwnNegativeIdsAfterARestart)
{
    serve("/m/first.mp3", {});
    serve("/m/second.mp3", {});
    show();
    ASSERT_TRUE(scanAndConfirm(link("/m/first.mp3")));
    ASSERT_TRUE(waitFor([&] { return box()->isDone(); }));
    ASSERT_TRUE(driver().tap(box()->cancelBtn()));
    // Starts the second download directly, without a scan or a confirm.
    ASSERT_TRUE(screen->linkDownload().start(link("/m/second.mp3"), screen->view()));
    ASSERT_TRUE(waitFor([&] { return box()->isDone(); }));
    ASSERT_TRUE(driver().tap(box()->cancelBtn()));
    // Keeps the lessons as they were, to compare with the list that is read from disk next.
    auto before = linkMaterials();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_NE(before[0]->bookIndexID, before[1]->bookIndexID);
    DataSource::sharedDataSource()->reLoginReSetListenExam();
    auto after = linkMaterials();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0]->bookIndexID, before[0]->bookIndexID);
    EXPECT_EQ(after[1]->bookIndexID, before[1]->bookIndexID);
    EXPECT_EQ(after[0]->mp3Url, link("/m/first.mp3"));
    // The next id lies below those in use, also after the reload: with -1 and -2 taken it must be
    // -3 or less.
    EXPECT_LT(LinkMaterial::nextBookIndexID(), std::min(after[0]->bookIndexID, after[1]->bookIndexID));
}

// A name whose escapes decode to bytes that are no UTF-8 (a Latin-1 or GBK file name) is stored with those
// bytes replaced, and the pupil's data is saved and read again as usual.
TEST_F(LinkDownloadTest, ANameOfBytesThatAreNoUtf8IsStoredAndReadBack)
{
    // The literal is split because a hex escape takes all hex digits that follow: "\xFEbad" would
    // read "bad" as part of the number. The server knows the file by its raw bytes, the link
    // carries them escaped.
    serve("/m/\xFF\xFE" "bad.mp3", {});
    show();
    ASSERT_TRUE(screen->linkDownload().start(link("/m/%FF%FEbad.mp3"), screen->view()));
    ASSERT_TRUE(waitFor([&] { return box()->isDone(); }));
    ASSERT_TRUE(driver().tap(box()->cancelBtn()));
    ASSERT_EQ(linkMaterials().size(), 1u);
    // One replacement character for each of the two invalid bytes.
    EXPECT_EQ(linkMaterials().front()->lessonName, "\uFFFD\uFFFDbad");
    // Drops the list in memory in favour of the one on disk, so the checks below see the name as
    // it was saved.
    DataSource::sharedDataSource()->reLoginReSetListenExam();
    ASSERT_EQ(linkMaterials().size(), 1u) << "the save after the download kept the material";
    EXPECT_EQ(linkMaterials().front()->lessonName, "\uFFFD\uFFFDbad");
}

}  // namespace link_download_test
} // namespace listeningtest
