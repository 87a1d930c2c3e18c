// The word notebook, its details panel and the bulk editor: pages and the footer, the empty notice, the tap
// rules between expanded rows and opened row buttons, review and delete (and their failures putting the words
// back), the panel's picture, and ticking and acting in the editor.
#include "VocabularyScreenTest.h"

#include "core/transfer/WordMediaPreloader.h"
#include "core/vocabulary/Word.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Utf16.h"
#include "support/FileBytes.h"
#include "support/TableDriver.h"
#include "vocabulary/MyWordRecordsCell.h"
#include "vocabulary/NotebookRemoval.h"
#include "vocabulary/WordEditController.h"
#include "vocabulary/WordTableViewCell.h"
#include "vocabulary/WordsDetailsView.h"

#include <fstream>

namespace vocabularytest {
namespace word_notebook_test {

using testsupport::TableDriver;

// Builds one notebook record as the server sends it. With no `english` the word is "w" plus the
// id, so entry(3) is "w3". The sentence uses the argument as given, so a default entry has nothing
// between its two @@@ marks.
json entry(int id, const std::string& english = "", const std::string& img = "")
{
    // The id and the review count go out as numbers on purpose, because the tests check that they
    // arrive as text. `id % 9 + 1` stays within 1 to 9, so the day keeps two digits for large ids
    // too.
    return {{"notepadId", id},
            {"wordEN", english.empty() ? "w" + std::to_string(id) : english},
            {"wordCN", "词"},
            {"reference", "三年级"},
            {"time", "2026-12-0" + std::to_string(id % 9 + 1)},
            {"img", img},
            {"sentence", "The @@@" + english + "@@@ here."},
            {"reviewCount", id % 3}};
}

// Makes a page of consecutive ids: entries(26, 3) holds 26, 27 and 28. A count of 0 gives an empty
// array rather than null.
json entries(int first, int count)
{
    json page = json::array();
    for (int i = 0; i < count; ++i) page.push_back(entry(first + i));
    return page;
}

// Encodes a tiny picture with the installed codec, so it can only be called once the fixture's
// constructor has put that codec in place.
std::string pngBytes()
{
    ui::Bitmap bitmap;
    bitmap.width = bitmap.height = 2;
    // Two by two pixels at four bytes each make the 16 bytes.
    bitmap.bgra.assign(16, 200);
    return ui::ImageCodec::shared().encodePng(bitmap);
}

// Adds scripted notebook pages and helpers that wait for the matching requests. The helpers read
// the server's request log, so their counts cover everything since the log was last cleared.
class WordNotebookTest : public VocabularyScreenTest {
protected:
    // The base constructor has already run here, and no screen exists yet, so every screen of
    // these tests is laid out for this phone.
    WordNotebookTest() { ui::Device::use(ui::Device::phone320x568()); }

    // Answers the notebook pages by number; a page past the list is empty, `failing` answers 500.
    void answerPages(std::vector<json> pages, int failing = 0)
    {
        // Captures by value because the handler outlives this call. The page number is the
        // request's second parameter, sent as text and counted from 1; that is why `failing` = 0
        // fails no page. With two pages given, page 2 reads pages[1] and page 3 answers "[]".
        server().setHandler("getNotepadWordMess", [=](const schoolserver::SchoolServer::Request& request) {
            const std::size_t page = std::stoul(request.paras[1].get<std::string>());
            if (static_cast<int>(page) == failing) return schoolserver::SchoolServer::Reply{500, "down"};
            return schoolserver::SchoolServer::Reply{200, page <= pages.size() ? pages[page - 1].dump() : "[]"};
        });
    }

    // Shows a new notebook and waits until its first page is dealt with, whether it came or
    // failed. It expects exactly one page request in the log, so a test that opens a second
    // notebook must clear the log first.
    std::shared_ptr<MyWordsRecordController> openNotebook()
    {
        auto notebook = show(std::make_shared<MyWordsRecordController>());
        EXPECT_TRUE(waitFor([&] { return sent("getNotepadWordMess").size() == 1 && !notebook->footer().isLoading(); }));
        return notebook;
    }

    // Asks for the next page and waits for its outcome. It suits only a list whose footer has not
    // ended: after the end no request is sent and the wait would fail.
    void loadMore(MyWordsRecordController& notebook)
    {
        // Taken before the call, so that the wait is for a new request and not satisfied by an
        // earlier one.
        const std::size_t before = sent("getNotepadWordMess").size();
        notebook.loadMoreData();
        // ASSERT in a helper leaves only the helper; the calling test runs on after a failure
        // here.
        ASSERT_TRUE(waitFor([&] { return sent("getNotepadWordMess").size() > before && !notebook.footer().isLoading(); }));
    }

    // The page numbers in the order the server received them, as the text that was sent. A
    // repeated number means that a page was asked for again.
    std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> pages;
        for (const auto& request : sent("getNotepadWordMess")) pages.push_back(request.paras[1].get<std::string>());
        return pages;
    }

    // Writes each request as "ids/kind". Deleting word 3 gives "3/1", reviewing word 2 gives
    // "2/0", and a bulk delete joins its ids with commas, as in "1,3/1".
    std::vector<std::string> reviews()
    {
        std::vector<std::string> list;
        for (const auto& request : sent("getReviewWordResult"))
            list.push_back(request.paras[0].get<std::string>() + "/" + request.paras[1].get<std::string>());
        return list;
    }

    // Reduces a list to its English words in list order, so that one comparison checks both what
    // is left and where a restored word went.
    std::vector<std::string> words(const WordsRecord::List& list)
    {
        std::vector<std::string> english;
        for (const auto& record : list) english.push_back(record->wordEN);
        return english;
    }

    bool tapRow(ui::TableView& table, int row) { return TableDriver(driver()).selectRow(table, {0, row}); }

    // Opens the editor by its button, as a pupil would, and takes whatever screen is then on top.
    // If that is not the editor the cast gives null, which is reported here but still returned.
    std::shared_ptr<WordEditController> openEditor(MyWordsRecordController& notebook)
    {
        EXPECT_TRUE(driver().tap(notebook.editButton()));
        driver().settle();
        auto editor = std::dynamic_pointer_cast<WordEditController>(navigation->viewControllers().back());
        EXPECT_TRUE(editor);
        return editor;
    }
};

// Follows a list of 25 and 3 words to its end. The third page is past the list and comes back
// empty, which is how the notebook learns that there is no more.
TEST_F(WordNotebookTest, PagesComeUntilAnEmptyOneAndOnlyTheFirstShowsTheHud)
{
    answerPages({entries(1, 25), entries(26, 3)});
    // Uses show and not openNotebook, which would wait for the load to finish and miss the HUD.
    auto notebook = show(std::make_shared<MyWordsRecordController>());
    ASSERT_NE(driver().hud(), nullptr);
    EXPECT_EQ(driver().hud()->labelText(), "Loading");
    ASSERT_TRUE(waitFor([&] { return !notebook->footer().isLoading(); }));
    EXPECT_EQ(sent("getNotepadWordMess")[0].paras, json::array({"42", "1"}));
    EXPECT_EQ(notebook->tableView().numberOfRows(0), 25);
    auto& first = dynamic_cast<MyWordRecordsCell&>(*notebook->tableView().cellForRow({0, 0}));
    EXPECT_EQ(first.wordLabel().text(), "w1");
    EXPECT_EQ(first.reviewCountLabel().text(), "1") << "numbers become their text";
    EXPECT_EQ(first.contentImageView().image()->name, "down_os7");
    EXPECT_EQ(notebook->wordGroups()->front()->notepadId, "1");
    EXPECT_NE(driver().findByText("上拉加载新一页..."), nullptr) << "the footer speaks as every list does";

    // Called directly, not through loadMore, so that the HUD can be checked before the wait for
    // the second page.
    notebook->loadMoreData();
    driver().settle();
    EXPECT_EQ(driver().hud(), nullptr) << "later pages show only the footer";
    ASSERT_TRUE(waitFor([&] { return !notebook->footer().isLoading(); }));
    // The second page is appended to the first: 25 + 3.
    EXPECT_EQ(notebook->tableView().numberOfRows(0), 28);
    loadMore(*notebook);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(notebook->footer().hasEnded());
    EXPECT_FALSE(notebook->showsEmptyNotice()) << "a later empty page only stops the footer";
    EXPECT_FALSE(notebook->editButton().isHidden());
    EXPECT_EQ(notebook->page(), 3);
    // The footer has ended, so this call must send nothing and the log stays at three requests.
    notebook->loadMoreData();
    driver().settle();
    EXPECT_EQ(pagesAsked().size(), 3u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// Separates an empty notebook, which is a valid answer and ends the footer, from a failed load,
// which shows an alert, leaves the empty notice away and lets the same page be asked for again.
TEST_F(WordNotebookTest, AnEmptyFirstPageShowsTheNoticeAndAFailedOneCanBeAskedAgain)
{
    answerPages({});
    auto empty = openNotebook();
    EXPECT_TRUE(empty->showsEmptyNotice());
    EXPECT_NE(driver().findByText(MyWordsRecordController::kEmptyNotice), nullptr);
    EXPECT_TRUE(empty->editButton().isHidden());
    EXPECT_TRUE(empty->tableView().isHidden());
    EXPECT_TRUE(empty->footer().hasEnded());
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();

    // Two ways to fail: an error status, and a good status whose body is an object where an array
    // is expected.
    for (const char* reply : {"fail", "{\"words\": []}"}) {
        SCOPED_TRACE(reply);
        navigation->popViewController(false);
        // openNotebook waits for exactly one page request, so those of the earlier notebook have
        // to go.
        server().clearRequests();
        if (std::string(reply) == "fail")
            answerPages({}, 1);
        else
            server().setReply("getNotepadWordMess", {200, reply});
        auto notebook = openNotebook();
        ASSERT_NE(driver().topAlert(), nullptr);
        EXPECT_EQ(alertMessage(), "获取单词本失败");
        driver().pressAlertButton(0);
        EXPECT_FALSE(notebook->showsEmptyNotice());
        EXPECT_TRUE(notebook->editButton().isHidden());
        EXPECT_EQ(driver().hud(), nullptr);
        // The server recovers. The next load asks for page 1 again, not page 2, since a failed
        // load must not move the page on; otherwise the first words would be skipped.
        answerPages({entries(1, 2)});
        loadMore(*notebook);
        EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1"}));
        EXPECT_EQ(notebook->tableView().numberOfRows(0), 2);
    }
}

// Walks one list of four words through the tap rules in order. Each step starts from the state the
// one before left, so steps cannot be moved or removed on their own.
TEST_F(WordNotebookTest, OpenedRowButtonsTakeTheNextTapAndAnExpandedRowTakesEveryTap)
{
    answerPages({entries(1, 4)});
    server().setReply("getReviewWordResult", {200, R"({"status":"1"})"});
    auto notebook = openNotebook();
    ui::TableView& table = notebook->tableView();
    TableDriver rows(driver());

    // Opens the buttons of row 1. The tap on row 0 that follows is used up by closing them, and
    // only the second tap expands row 0.
    ASSERT_TRUE(driver().swipe(*table.cellForRow({0, 1}), ui::SwipeGestureRecognizer::Direction::Left));
    EXPECT_TRUE(table.cellForRow({0, 1})->isShowingActions());
    ASSERT_TRUE(tapRow(table, 0));
    EXPECT_FALSE(table.cellForRow({0, 1})->isShowingActions());
    EXPECT_FALSE(notebook->selectedRow()) << "the tap only closed the buttons";
    ASSERT_TRUE(tapRow(table, 0));
    EXPECT_EQ(notebook->selectedRow(), 0);
    ASSERT_NE(notebook->detailsView(), nullptr);
    auto& expanded = dynamic_cast<MyWordRecordsCell&>(*table.cellForRow({0, 0}));
    EXPECT_EQ(expanded.contentImageView().image()->name, "up_os7");
    // An expanded row is its usual 53 points plus the height of the panel placed in it.
    EXPECT_DOUBLE_EQ(table.rectForRow({0, 0}).size.height, 53 + notebook->detailsView()->frame().size.height);

    EXPECT_FALSE(rows.swipeAndPress(table, {0, 2}, "删除")) << "no row swipes while one is expanded";
    // Row 0 is the expanded one. Tapping row 2 collapses it and does not expand row 2 in the same
    // tap.
    ASSERT_TRUE(tapRow(table, 2));
    EXPECT_FALSE(notebook->selectedRow()) << "any tap collapses";
    EXPECT_EQ(notebook->detailsView(), nullptr);

    // Row 2 is word 3. It leaves the list without moving the others, so row 1 is still w2 and row
    // 2 is now w4.
    ASSERT_TRUE(rows.swipeAndPress(table, {0, 2}, "删除"));
    ASSERT_TRUE(waitForSent("getReviewWordResult"));
    EXPECT_EQ(reviews(), (std::vector<std::string>{"3/1"}));
    EXPECT_EQ(words(*notebook->wordGroups()), (std::vector<std::string>{"w1", "w2", "w4"}));
    ASSERT_TRUE(tapRow(table, 1));
    EXPECT_FALSE(notebook->selectedRow()) << "after an action the next tap only forgets the buttons";
    ASSERT_TRUE(tapRow(table, 1));
    EXPECT_EQ(notebook->selectedRow(), 1);

    // Row 1 is w2, so the panel's button sends id 2 with kind 0. The word goes, and its panel must
    // go with it, both from the notebook and from the view tree.
    ASSERT_TRUE(driver().tap(notebook->detailsView()->reviewButton()));
    ASSERT_TRUE(waitForSent("getReviewWordResult", 2));
    EXPECT_EQ(reviews().back(), "2/0");
    EXPECT_EQ(words(*notebook->wordGroups()), (std::vector<std::string>{"w1", "w4"}));
    EXPECT_EQ(notebook->detailsView(), nullptr);
    EXPECT_EQ(driver().findByName("WordsDetailsView"), nullptr);
    EXPECT_EQ(table.numberOfRows(0), 2);
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// Words leave the list as soon as the action is taken, before the server answers, and a failure
// has to bring them back at their old places. Tested for one row from the notebook and for several
// from the editor.
TEST_F(WordNotebookTest, AFailedReviewOrDeletePutsTheWordsBack)
{
    answerPages({entries(1, 3)});
    // Each failure is held until the test has seen the words go: on a loaded machine it could come back first.
    server().setReply("getReviewWordResult", {500, "down", false, true});
    auto notebook = openNotebook();
    // The row count drops to 2 while the reply is still held; the failure let through by
    // releaseStalls brings it back to 3.
    ASSERT_TRUE(TableDriver(driver()).swipeAndPress(notebook->tableView(), {0, 1}, "已复习"));
    EXPECT_EQ(notebook->tableView().numberOfRows(0), 2);
    server().releaseStalls();
    ASSERT_TRUE(waitFor([&] { return notebook->tableView().numberOfRows(0) == 3; }));
    EXPECT_EQ(words(*notebook->wordGroups()), (std::vector<std::string>{"w1", "w2", "w3"})) << "back at its place";
    EXPECT_EQ(driver().hints().back(), NotebookRemoval::kRestoredHint);

    auto editor = openEditor(*notebook);
    // Ticks w1 and w3 and leaves w2 between them. Restoring by appending would give w2, w1, w3, so
    // the order checked below shows that each word returns to its own place.
    ASSERT_TRUE(tapRow(editor->tableView(), 0));
    ASSERT_TRUE(tapRow(editor->tableView(), 2));
    ASSERT_TRUE(driver().tap(editor->deleteBtn()));
    EXPECT_EQ(navigation->viewControllers().back(), notebook) << "no tick left: back at once";
    EXPECT_EQ(words(*notebook->wordGroups()), (std::vector<std::string>{"w2"}));
    ASSERT_TRUE(waitForSent("getReviewWordResult", 2));
    EXPECT_EQ(reviews().back(), "1,3/1");
    // By now the editor has been left, so the failure must reach the notebook's list without it.
    server().releaseStalls();
    ASSERT_TRUE(waitFor([&] { return notebook->wordGroups()->size() == 3; }));
    EXPECT_EQ(words(*notebook->wordGroups()), (std::vector<std::string>{"w1", "w2", "w3"}));
    // The words were ticked when they were removed. Restored with their ticks, they would be
    // selected already when an editor is next opened.
    for (const auto& record : *notebook->wordGroups()) EXPECT_FALSE(record->isChecked);
    EXPECT_EQ(notebook->tableView().numberOfRows(0), 3);
}

// The editor has no list of its own. Ticks, further pages and deletions work on the notebook's
// records, and the notebook shows the result once the editor closes.
TEST_F(WordNotebookTest, TheEditorTicksRowsAndPagesAndActsOnTheNotebooksList)
{
    answerPages({entries(1, 2), entries(3, 1)});
    server().setReply("getReviewWordResult", {200, R"({"status":"1"})"});
    auto notebook = openNotebook();
    notebook->loadMoreData();  // the editor continues from the notebook's page
    ASSERT_TRUE(waitFor([&] { return !notebook->footer().isLoading(); }));
    // Adds a third page only after the notebook has loaded two, so the editor must ask for page 3
    // to get word 4.
    answerPages({entries(1, 2), entries(3, 1), entries(4, 1)});
    auto editor = openEditor(*notebook);
    // Compares the pointers, not the contents: a copy with equal words would fail.
    EXPECT_EQ(editor->wordsArray(), notebook->wordGroups()) << "the same list";
    EXPECT_FALSE(editor->deleteBtn().isEnabled());
    EXPECT_FALSE(editor->noReViewBtn().isEnabled());

    ASSERT_TRUE(driver().tap(editor->selectAllButton()));
    EXPECT_EQ(editor->selectAllButton().title(ui::Normal), "取消全选");
    EXPECT_EQ(editor->selectedCount(), 3);
    EXPECT_TRUE(editor->deleteBtn().isEnabled());
    editor->loadMoreData();
    ASSERT_TRUE(waitFor([&] { return editor->wordsArray()->size() == 4; }));
    EXPECT_EQ(pagesAsked().back(), "3");
    EXPECT_FALSE(editor->wordsArray()->back()->isChecked) << "a later page comes in unticked";
    EXPECT_EQ(editor->selectedCount(), 3);
    // The first tap ticks the row and the second clears it, so the count goes from 3 to 4 and
    // back.
    ASSERT_TRUE(tapRow(editor->tableView(), 3));
    ASSERT_TRUE(tapRow(editor->tableView(), 3));
    EXPECT_EQ(editor->selectedCount(), 3) << "one row tapped twice";
    auto& row = dynamic_cast<WordTableViewCell&>(*editor->tableView().cellForRow({0, 3}));
    EXPECT_EQ(row.checkImageView().image()->name, "unchecked");
    EXPECT_EQ(dynamic_cast<WordTableViewCell&>(*editor->tableView().cellForRow({0, 0})).checkImageView().image()->name,
              "checked");

    // Three of four rows are ticked, and the button still reads as clearing the selection. The tap
    // therefore takes the count to 0 and does not tick the fourth row; the next tap ticks all
    // four.
    ASSERT_TRUE(driver().tap(editor->selectAllButton()));
    EXPECT_EQ(editor->selectAllButton().title(ui::Normal), "全选");
    EXPECT_EQ(editor->selectedCount(), 0);
    EXPECT_FALSE(editor->deleteBtn().isEnabled());
    ASSERT_TRUE(driver().tap(editor->selectAllButton()));
    EXPECT_EQ(editor->selectedCount(), 4);
    ASSERT_TRUE(driver().tap(editor->deleteBtn()));
    ASSERT_TRUE(waitForSent("getReviewWordResult"));
    // One request carries all the ids joined in list order, not one request for each word.
    EXPECT_EQ(reviews(), (std::vector<std::string>{"1,2,3,4/1"}));
    EXPECT_EQ(editor->notepadIds(), "1,2,3,4");
    EXPECT_EQ(navigation->viewControllers().back(), notebook);
    driver().settle();
    // Deleting the last words in the editor must leave the notebook as an empty first page would.
    EXPECT_TRUE(notebook->showsEmptyNotice());
    EXPECT_TRUE(notebook->wordGroups()->empty());
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// Checks where the panel's picture comes from: a file already stored for the word, else a fetch,
// else the placeholder. Then it checks how the word is marked in its sentence.
TEST_F(WordNotebookTest, TheDetailsPanelFindsItsPictureAndMarksTheWord)
{
    std::vector<std::string> fetched;
    const std::string png = pngBytes();
    ui::ImageCache::reset();
    // Records each URL asked for and answers at once, within the call. URLs containing "broken"
    // fail; the others get the small picture.
    ui::ImageCache::shared().setFetcher([&](const std::string& url, ui::ImageCache::FetchDone done) {
        fetched.push_back(url);
        if (url.find("broken") != std::string::npos) return done(std::nullopt, "down");
        done(png, "");
    });
    auto round = TwoMinutesInfo::sharedInstance();
    // Stores a picture where the preloader keeps the one for "apple", so that this word alone has
    // a local file.
    Word cached;
    cached.wordEN = "apple";
    testsupport::writeFile(WordMediaPreloader::pictureFile(*round, cached), png);

    struct Case {
        std::string english, img, fetchedUrl, shown;
    };
    // "apple" uses its file, so its URL is never fetched. Spaces in the URL are encoded for "ice
    // cream", a word with a space itself, but not for "pear", whose URL goes out unchanged
    // although it holds one. "plum" fails to load and keeps the placeholder.
    const std::vector<Case> cases = {
        {"apple", "http://x/apple.png", "", "file"},
        {"ice cream", "http://x/my words/ice cream.png", "http://x/my%20words/ice%20cream.png", "fetched"},
        {"pear", "http://x/my words/pear.png", "http://x/my words/pear.png", "fetched"},
        {"plum", "http://x/broken.png", "http://x/broken.png", "placeholder.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        fetched.clear();
        // Goes through the same parsing as a server record, so the numeric id 12 becomes the text
        // that the button tags are made from.
        auto record = WordsRecord::wordsRecordWithDict(entry(12, c.english, c.img));
        auto panel = WordsDetailsView::wordsWithRecord(*record, {0, 3});
        driver().settle();
        EXPECT_EQ(fetched, c.fetchedUrl.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.fetchedUrl});
        const auto& image = panel->imageView().image();
        ASSERT_TRUE(image);
        if (c.shown == "file")
            EXPECT_EQ(image->path, WordMediaPreloader::pictureFile(*round, cached));
        else if (c.shown == "placeholder.png")
            EXPECT_EQ(image->name, "placeholder.png");
        else
            EXPECT_NE(image->name, "placeholder.png");
        EXPECT_EQ(panel->reviewButton().tag(), 12);
        EXPECT_EQ(panel->deleteButton().tag(), 12);
        EXPECT_EQ(panel->sourceLabel().text(), "[出处]:三年级");
        // Each @@@ in the server's text stands for an apostrophe: "The @@@pear@@@ here." is shown
        // as "The 'pear' here."
        EXPECT_EQ(panel->sentenceLabel().attributedText()->text(), "The '" + c.english + "' here.");
        // Collects the text of the highlighted runs. Runs count in UTF-16 units, so they are cut
        // with the UTF-16 helper and not by bytes. The result must be the word without the quotes
        // around it.
        std::string yellow;
        for (const auto& run : panel->sentenceLabel().attributedText()->runs())
            if (run.color == WordsDetailsView::kHighlight)
                yellow += ui::utf16::substring(panel->sentenceLabel().attributedText()->text(), {run.start, run.length});
        EXPECT_EQ(yellow, c.english);
        // The panel ends 10 points below the sentence, so its height follows however many lines
        // the sentence takes.
        EXPECT_DOUBLE_EQ(panel->frame().size.height, panel->sentenceLabel().frame().maxY() + 10);
    }
    // Only a truly empty example gets the notice; one of blanks alone is trimmed to nothing and
    // stays empty.
    EXPECT_EQ(WordsDetailsView::exampleText(""), "暂无例句");
    EXPECT_EQ(WordsDetailsView::exampleText(" \t "), "");
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

}  // namespace word_notebook_test
} // namespace vocabularytest
