// The dictation screen on the virtual clock: the opening prompt, the plays of each sentence and their waits,
// typing through the field's veto, the reveal, the closing prompt, the stored and uploaded result and the
// report's outcomes, pauses, settings, the follow-read switch and the back rules.
#include "DictationScreenTest.h"

#include "core/Sentence.h"
#include "listening/DictationSettingView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"

#include <cmath>
#include <regex>

namespace listen_view_controller_test {

using namespace dictationtest;
using listening::DictationModel;

// In seconds of the driver's clock.
constexpr double kTolerance = 1e-3;

// A label without attributed text and a character without a colour both give clear, so a wrong
// index ends in a failed comparison and not in an empty optional being read.
ui::Color colourAt(const ui::Label& label, std::size_t index)
{
    return label.attributedText() ? label.attributedText()->colorAt(index).value_or(ui::Color::clear()) : ui::Color::clear();
}

// Fixture that adds two stretches of a dictation to the shared dictation fixture: up to the first
// play of a given sentence, and from there to the report. Between them a test types, pauses or
// changes the server's reply.
class ListenViewControllerTest : public DictationScreenTest {
protected:
    // Opens the screen, starts it and runs to the first play of sentence `index`.
    void startAndReach(std::int64_t index)
    {
        // A failed ASSERT in this helper returns from the helper alone; the calling test goes on
        // with its next line.
        open();
        ASSERT_TRUE(driver().tap(screen->playPauseButton()));
        ASSERT_TRUE(runUntil([&] { return playingSentence(index); }));
    }
    // Runs through the end of the dictation (nothing more typed) to the report.
    void finish()
    {
        ASSERT_TRUE(runUntil([&] { return screen->resultAlertView() != nullptr; }));
    }
};

TEST_F(ListenViewControllerTest, AWholeDictationPlaysRevealsStoresAndUploads)
{
    open();
    EXPECT_EQ(DataSource::sharedDataSource()->appSetting()->dicTimes, 3);  // 0 became 3 and was written back
    EXPECT_EQ(screen->dicTimes(), 3);
    EXPECT_EQ(screen->letterNumLabel().text(), "32");
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    EXPECT_TRUE(playing(Screen::kOpeningPrompt));
    EXPECT_EQ(fs::path(screen->audioPlayer()->path()).filename(), "dictate start.wav");

    // Sentence 0, nothing typed: three plays, each starting its length + 2 s after the previous one ended.
    ASSERT_TRUE(runUntil([&] { return playingSentence(1); }));
    const auto zero = soundsOf(Screen::kSentence);
    ASSERT_EQ(zero.size(), 4u);  // three of sentence 0, then sentence 1
    const double length = zero[0].duration;
    ASSERT_GT(length, 0.5);
    EXPECT_NEAR(zero[0].at, sounds[0].at + sounds[0].duration, kTolerance);  // right after the opening prompt
    // With a sentence of 1 s first played at t, the plays start at t, t + 4 and t + 8. The third
    // ends at t + 9, and with 3 s before the reveal and 1 + 2 s after it the next sentence starts
    // at t + 15.
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(zero[i].at - (zero[i - 1].at + length), length + 2, kTolerance);
    // After the last play: 3 s before the reveal (the first sentence always waits), then length + 2 s.
    EXPECT_NEAR(zero[3].at - (zero[2].at + length), 3 + length + 2, kTolerance);

    // Sentence 1: every word typed during its first play; revealed 0.5 s later, the next 0.5 s after that.
    EXPECT_EQ(type("I"), 1);
    // The apostrophe needs no typing, and neither do the digits: "I" and "m" complete the
    // sentence.
    EXPECT_EQ(type("m"), 1);
    // The field holds the letters of the current word; the finished "I" has already been taken out
    // of it.
    EXPECT_EQ(screen->writeField().text(), "m");
    const double typedAt = driver().clock().now();
    // 0.49 s and then 0.02 s more close in on the half second from both sides.
    driver().advance(0.49);
    EXPECT_EQ(screen->currentSentenceIndex(), 1);
    driver().advance(0.02);
    EXPECT_EQ(screen->currentSentenceIndex(), 2);
    // The index has moved on to 2, but the label keeps the revealed sentence 1 until the next one
    // starts.
    EXPECT_EQ(screen->sentenceLabel().attributedText()->text(), "I ' m 1 2 . ");
    EXPECT_EQ(colourAt(screen->sentenceLabel(), 0), DictationModel::completedColor());
    ASSERT_TRUE(runUntil([&] { return playingSentence(2); }));
    // Half a second to the reveal and half a second to the next play, both counted from the last
    // letter.
    EXPECT_NEAR(driver().clock().now() - typedAt, 1.0, kTolerance);

    // Sentence 2: some letters wrong, some words left out; at the reveal typed letters are green, the rest red.
    EXPECT_EQ(type("Good"), 4);
    // A wrong letter is let through and counted as well; it becomes the single wrong one in the
    // report.
    EXPECT_EQ(type("z"), 1);
    // After the failed "morning" the pupil goes on with a later word, and the letters are credited
    // to "how".
    EXPECT_EQ(type("how"), 3);
    ASSERT_TRUE(runUntil([&] { return playing(Screen::kClosingPrompt); }));
    const ui::Label& revealed = screen->sentenceLabel();
    EXPECT_EQ(revealed.attributedText()->text(), "Good morning , how are you ? ");
    // Indexes into the spaced text: "Good" is 0 to 3, "morning" 5 to 11, the comma 13, "how" 15 to
    // 17, "are" from 19 and "you" from 23.
    for (std::size_t i : {0u, 3u, 15u, 17u}) EXPECT_EQ(colourAt(revealed, i), DictationModel::completedColor()) << i;
    for (std::size_t i : {5u, 11u, 19u, 23u}) EXPECT_EQ(colourAt(revealed, i), DictationModel::missedColor()) << i;
    // Punctuation is never typed, so it is neither completed nor missed and keeps its own colour.
    EXPECT_EQ(colourAt(revealed, 13), DictationModel::untypedColor());
    EXPECT_TRUE(screen->isOver());
    EXPECT_EQ(fs::path(screen->audioPlayer()->path()).filename(), "You have finished this session Here is the result.wav");

    // The closing prompt leads to the report with the letter counts.
    finish();
    EXPECT_EQ(status(), "成绩上传中...");
    EXPECT_EQ(screen->scoreLabel().text(), "总分数：27      播放次数：0/3\n字母数：        正确：       错误：")
        << "the phone of the fixture runs system 7: the narrower gap";
    EXPECT_EQ(screen->rightNumLabel().text(), "9");
    EXPECT_EQ(screen->wrongNumLabel().text(), "1");
    // After the end no sentence is current.
    EXPECT_EQ(screen->currentSentenceIndex(), -1);

    const auto stored = storedDictations();
    ASSERT_EQ(stored.size(), 1u);
    // A reference into the local vector's entry; it is read again after the upload, where it must
    // show the sent mark.
    const Result& record = *stored[0];
    EXPECT_EQ(record.resultType, Result::Dictation);
    EXPECT_EQ(record.sentencesNum, 3);
    EXPECT_EQ(record.good, 9);
    EXPECT_EQ(record.bad, 1);
    EXPECT_EQ(record.totalChar, 32);
    EXPECT_EQ(record.bookIndexID, 9001);
    EXPECT_EQ(record.lessonId, 501);
    // (9 - 0.1) * 100 / 32 is 27.8125. The record keeps the fraction, while the label and the
    // upload carry it cut to 27.
    EXPECT_NEAR(record.totalScore, (9 - 0.1) * 100 / 32, 1e-9);

    ASSERT_TRUE(waitForStatus("成绩上传成功"));
    // Once the record is taken, the report's second button changes both its tag and its title, as
    // uploading again has no purpose.
    EXPECT_EQ(screen->resultAlertView()->uploadButton().tag(), ResultAlertView::kMoreTag);
    EXPECT_EQ(screen->resultAlertView()->uploadButton().customTitle(), "更多");
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    const auto& paras = sent[0].paras;
    // Ten values known in advance and, last, a time that can be checked by its form alone.
    ASSERT_EQ(paras.size(), 11u);
    const std::vector<std::string> expected = {"school1", "pupil", "pw-of-pupil", "42", "27", "9001",
                                               "501",     "32",    "9",           "1"};
    // Numbers travel as strings too, so each value is compared as text.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(paras[i].get<std::string>(), expected[i]) << i;
    EXPECT_TRUE(std::regex_match(paras[10].get<std::string>(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    EXPECT_TRUE(record.isResultUpload);
}

TEST_F(ListenViewControllerTest, APauseDuringTheWaitBeforeARevealCancelsItAndAResumeReplaysTheSentence)
{
    startAndReach(0);
    // A play is counted when it ends, so the count of 3 means the last play is over and the wait
    // has begun.
    ASSERT_TRUE(runUntil([&] { return screen->playsOfCurrentSentence() == 3; }));
    // Now in the 3 s wait before the reveal.
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    EXPECT_FALSE(screen->isRunning());
    // Far longer than all the waits together: a timer left alive would have moved the dictation to
    // sentence 1.
    driver().advance(30);
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_EQ(screen->audioPlayer(), nullptr);
    sounds.clear();
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    // The replay comes although all three plays were already counted.
    EXPECT_TRUE(playingSentence(0));
    // The replay ends the sentence: its plays are used up and the pupil typed nothing since the wait.
    ASSERT_TRUE(runUntil([&] { return playingSentence(1); }));
}

TEST_F(ListenViewControllerTest, PausingInAPlayDoesNotCountItAndDrawingAgainCountsNoWordTwice)
{
    startAndReach(0);
    // Less than the half second every recording of sentence 0 lasts at least, so the pause falls
    // inside the play.
    driver().advance(0.2);
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    EXPECT_EQ(screen->playsOfCurrentSentence(), 0);
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    EXPECT_TRUE(playingSentence(0));
    // Nothing has been typed, yet two words count as done. Counting them again when the sentence
    // is drawn after the resume would give 4.
    EXPECT_EQ(screen->model().doneWords(), 2);
    // Neither capitals nor the space between the words are needed to complete the sentence.
    type("helloworld");
    EXPECT_TRUE(screen->model().isSentenceComplete());
    ASSERT_TRUE(runUntil([&] { return playingSentence(1); }));
}

TEST_F(ListenViewControllerTest, SettingsDoneBeforeTheFirstStartSkipsTheOpeningPrompt)
{
    // Set before open(), which takes the number of plays from the settings.
    DataSource::sharedDataSource()->appSetting()->dicTimes = 2;
    open();
    ASSERT_NE(screen->navigationItem().rightBarButtonItem(), nullptr);
    screen->navigationItem().rightBarButtonItem()->trigger();  // "设置"
    auto* popup = driver().find<DictationSettingView>();
    ASSERT_NE(popup, nullptr);
    // The popup slides in and out on the clock; each animation is run to its end before the next
    // check.
    driver().advance(DictationSettingView::kAnimationDuration);
    popup->doneAction();
    driver().advance(DictationSettingView::kAnimationDuration);
    // Done puts the dictation at sentence 0 without starting it, so the start button then has no
    // opening prompt left to play.
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_EQ(screen->dicTimes(), 2);
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    EXPECT_TRUE(playingSentence(0));
    ASSERT_TRUE(runUntil([&] { return playingSentence(1); }));
    EXPECT_EQ(soundsOf(Screen::kSentence).size(), 3u);  // two plays of sentence 0, then sentence 1
    EXPECT_TRUE(soundsOf(Screen::kOpeningPrompt).empty());
}

TEST_F(ListenViewControllerTest, FollowReadingIsPushedAndTheDictationIsFoundStoppedAtTheSameSentence)
{
    std::shared_ptr<ui::ViewController> followRead;
    // The maker stands in for the real follow-read screen. It checks that the same book and lesson
    // objects are handed over and keeps what it made for comparison with the top of the stack.
    ScreenMakers::setExercise([&](std::shared_ptr<Book> b, std::shared_ptr<Lesson> l) {
        EXPECT_EQ(b, book);
        EXPECT_EQ(l, lesson);
        return followRead = std::make_shared<ui::ViewController>();
    });
    startAndReach(1);
    ASSERT_TRUE(driver().selectSegment(screen->segmentControl(), 1));
    driver().settle();
    ASSERT_EQ(navigation->topViewController(), followRead.get());
    EXPECT_FALSE(screen->isRunning());
    EXPECT_EQ(screen->audioPlayer(), nullptr);
    // Under the pushed screen nothing may go on: a pending wait would show as a later sentence
    // after the return.
    driver().advance(30);
    navigation->popViewController(false);
    driver().settle();
    EXPECT_EQ(screen->currentSentenceIndex(), 1);
    // The switch is back on dictation, so tapping follow-read again counts as a change.
    EXPECT_EQ(screen->segmentControl().selectedSegmentIndex(), 0);
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    EXPECT_TRUE(playingSentence(1));
}

TEST_F(ListenViewControllerTest, BackReturnsToTheScreenAboveTheShelfOrToTheHomeworkHub)
{
    auto shelf = std::make_shared<ui::ViewController>();
    auto lessons = std::make_shared<ui::ViewController>();
    auto hub = std::make_shared<ui::ViewController>();
    // The screens are plain controllers, so these predicates tell by address which of them counts
    // as shelf or hub.
    ScreenMakers::setIsShelf([&](const ui::ViewController& s) { return &s == shelf.get(); });
    ScreenMakers::setIsHomeworkHub([&](const ui::ViewController& s) { return &s == hub.get(); });
    struct Case {
        std::vector<std::shared_ptr<ui::ViewController>> below;
        ui::ViewController* expectedTop;
    };
    // Just above the shelf comes lessons in the first stack and the hub in the second. The third
    // has no shelf, and there the hub itself is the target.
    for (const Case& c : std::vector<Case>{{{shelf, lessons}, lessons.get()},
                                           {{shelf, hub, lessons}, hub.get()},
                                           {{lessons, hub}, hub.get()}}) {
        open();
        // The case is const, so the screen is added to a copy.
        auto stack = c.below;
        stack.push_back(screen);
        navigation->setViewControllers(stack, false);
        driver().settle();
        screen->navigationItem().leftBarButtonItem()->trigger();  // "返回"
        driver().settle();
        EXPECT_EQ(navigation->topViewController(), c.expectedTop);
    }
    // With neither in the stack nothing happens.
    open();
    screen->navigationItem().leftBarButtonItem()->trigger();  // "返回"
    driver().settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
}

TEST_F(ListenViewControllerTest, ALessonWithoutItsPackageOrWithoutSentencesSaysSoAndNeverStarts)
{
    // Taken before the loop replaces the lesson, since the path depends on it.
    const std::string package = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    // The first pass deletes the package of lesson 501. The second gives lesson 502 a package that
    // can be read but has no sentences. Both must end in the same alert.
    for (bool packageKept : {false, true}) {
        SCOPED_TRACE(packageKept ? "no sentences" : "no package");
        fs::remove(package);
        // A new Lesson object, so no sentences loaded for an earlier one can be reused.
        lesson = std::make_shared<Lesson>();
        lesson->bookIndexID = 9001;
        lesson->lessonId = packageKept ? 502 : 501;
        if (packageKept)
            CoursewareWriter::writeFile(*EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson)),
                                        CoursewareWriter::build({}, false));
        sounds.clear();
        open();
        ASSERT_NE(driver().topAlert(), nullptr);
        EXPECT_EQ(driver().topAlert()->message(), "读取课程包失败，请尝试重新下载该课程！");
        driver().pressAlertButton(0);
        // With the alert dismissed, the start button is tried as well; it must neither start
        // anything nor raise a second alert.
        ASSERT_TRUE(driver().tap(screen->playPauseButton()));
        driver().advance(30);
        EXPECT_FALSE(screen->isRunning());
        EXPECT_EQ(driver().topAlert(), nullptr);
        EXPECT_TRUE(sounds.empty());
        EXPECT_EQ(screen->audioPlayer(), nullptr);
    }
}

TEST_F(ListenViewControllerTest, SentencesWithoutARecordingAreSkippedAndEveryDictationEndsInItsUploadedReport)
{
    // Lines the package gives no recording (a closing "Goodbye." not for study) first, between and last.
    const std::vector<std::string> texts = {"Thank you.", "Hello, world.", "Look.", "I'm 12.", "Goodbye."};
    // A new id gives the lesson a package path of its own. Positions 0, 2 and 4 of the texts are
    // packed without a recording.
    lesson->lessonId = 503;
    CoursewareWriter::writeFile(*EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson)),
                                packageOf(texts, {0, 2, 4}));
    open();
    EXPECT_EQ(driver().topAlert(), nullptr);
    EXPECT_EQ(screen->letterNumLabel().text(), "12") << "only the letters of the sentences a pupil hears";
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    ASSERT_TRUE(runUntil([&] { return playingSentence(0); }));
    // The files keep the place in the package, counted from 1, while the dictation numbers what it
    // plays from 0. Its sentence 0 is file 2 and its sentence 1 is file 4.
    EXPECT_EQ(fs::path(screen->audioPlayer()->path()).stem(), "2") << "the first sentence with a recording";
    EXPECT_EQ(type("Hello"), 5);
    EXPECT_EQ(type("world"), 5);
    ASSERT_TRUE(runUntil([&] { return playingSentence(1); }));
    EXPECT_EQ(fs::path(screen->audioPlayer()->path()).stem(), "4");
    EXPECT_EQ(type("I"), 1);
    EXPECT_EQ(type("m"), 1);
    finish();
    EXPECT_EQ(driver().topAlert(), nullptr);
    ASSERT_TRUE(waitForStatus("成绩上传成功"));
    // All 12 letters right and none wrong: 12 * 100 / 12 is 100.
    EXPECT_EQ(screen->scoreLabel().text(), "总分数：100      播放次数：0/3\n字母数：        正确：       错误：");
    // Each sentence was typed in full during its first play, so the remaining plays were left out.
    EXPECT_EQ(soundsOf(Screen::kSentence).size(), 2u);
    ASSERT_EQ(uploads().size(), 1u);
    const auto stored = storedDictations();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->totalChar, 12);
    EXPECT_EQ(stored[0]->good, 12);
}

TEST_F(ListenViewControllerTest, ASoundThatFailsToDecodeStopsWithAnAlert)
{
    open();
    const auto sentence = (*lesson->sentences())[0];
    // Unpacks the recordings first, so that the path given to the media layer belongs to an
    // existing file.
    ASSERT_TRUE(sentence->getSentenceFiles());
    // Decoding breaks off 0.1 s into the play, so the sound opens normally and fails later; a
    // sound that cannot be opened is another case.
    media().failDecoding(*EVGetPathWithType(EVPathTypeSentenceWav, std::shared_ptr<const Sentence>(sentence)), 0.1);
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    ASSERT_TRUE(runUntil([&] { return driver().topAlert() != nullptr; }));
    EXPECT_EQ(driver().topAlert()->message(), "播放声音失败!");
    EXPECT_FALSE(screen->isRunning());
    // The dictation stays at the sentence that failed instead of moving past it.
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
}

TEST_F(ListenViewControllerTest, AMissingOpeningPromptStartsTheFirstSentenceAtOnce)
{
    media().refuseOpening((fnd::StorageFolders::resourceRoot() / Screen::kOpeningPromptFile).string());
    open();
    ASSERT_TRUE(driver().tap(screen->playPauseButton()));
    // Checked without moving the clock: the missing prompt costs no wait.
    EXPECT_TRUE(playingSentence(0));
}

// How the closing prompt ends: each way stores one result and sends one request 34.
TEST_F(ListenViewControllerTest, AFinishedDictationIsNeverLostToItsClosingPrompt)
{
    const std::string prompt = (fnd::StorageFolders::resourceRoot() / Screen::kClosingPromptFile).string();
    enum class Way { Back, Missing, FailsToDecode, Pause };
    // The order matters, because what is done to the prompt outlasts a pass. Missing is undone at
    // the end of its pass, and the decoding failure comes last, so nothing after it needs the
    // prompt whole.
    for (Way way : {Way::Back, Way::Pause, Way::Missing, Way::FailsToDecode}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Records, requests and sounds are emptied for each way, so that the counts of one below
        // belong to this pass.
        DataSource::sharedDataSource()->userResults.clear();
        server().clearRequests();
        sounds.clear();
        if (way == Way::Missing) media().refuseOpening(prompt);
        if (way == Way::FailsToDecode) media().failDecoding(prompt, 0.2);
        DataSource::sharedDataSource()->appSetting()->dicTimes = 1;
        auto shelf = std::make_shared<ui::ViewController>();
        ScreenMakers::setIsShelf([&](const ui::ViewController& s) { return &s == shelf.get(); });
        open();
        // Gives the back action a shelf with a screen above it, and so somewhere to return to.
        navigation->setViewControllers({shelf, below, screen}, false);
        driver().settle();
        ASSERT_TRUE(driver().tap(screen->playPauseButton()));
        // The dictation is over as soon as the closing prompt is due, which is the moment each way
        // interferes.
        ASSERT_TRUE(runUntil([&] { return screen->isOver(); }));
        if (way == Way::Back) screen->backAction();
        if (way == Way::Pause) { ASSERT_TRUE(driver().tap(screen->playPauseButton())); }
        driver().advance(10);
        EXPECT_EQ(storedDictations().size(), 1u);
        ASSERT_TRUE(driver().runUntil([&] { return uploads().size() == 1; }));
        // Ten seconds more, to catch a second request from a prompt that ends after the result has
        // been sent.
        driver().advance(10);
        EXPECT_EQ(uploads().size(), 1u);
        // Going back leaves without a report; in the three other ways the report is still shown.
        EXPECT_EQ(screen->resultAlertView() != nullptr, way != Way::Back);
        // Giving the prompt a length makes it playable again for the next pass.
        if (way == Way::Missing) media().setDuration(prompt, 1.0);
    }
}

TEST_F(ListenViewControllerTest, UploadOutcomesTurnTheReportsSecondButton)
{
    std::shared_ptr<ui::ViewController> lessonList;
    ScreenMakers::setLessons([&](std::shared_ptr<Book> b) {
        EXPECT_EQ(b, book);
        return lessonList = std::make_shared<ui::ViewController>();
    });
    struct Case {
        const char* name;
        schoolserver::SchoolServer::Reply reply;
        const char* status;
    };
    // A refusal in the body, a body that cannot be parsed and an HTTP error all lead to the same
    // text and leave the record unsent.
    const std::vector<Case> cases = {
        {"refused", {200, "{'result':0}"}, "成绩上传失败"},
        {"not JSON", {200, "not json"}, "成绩上传失败"},
        {"server error", {500, "no"}, "成绩上传失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("listenScore2", c.reply);
        // Cleared in each pass, so the two uploads counted below are the failed one and its
        // repeat.
        server().clearRequests();
        DataSource::sharedDataSource()->appSetting()->dicTimes = 1;
        sounds.clear();
        startAndReach(0);
        finish();
        ASSERT_TRUE(waitForStatus(c.status));
        EXPECT_EQ(screen->resultAlertView()->uploadButton().tag(), ResultAlertView::kUploadAgainTag);
        EXPECT_EQ(screen->resultAlertView()->uploadButton().customTitle(), "重新上传");
        EXPECT_FALSE(screen->resultRepeatUpload()->isResultUpload);
        // "重新上传" sends the kept record again; this time it is taken.
        server().setReply("listenScore2", {200, "{'result':1}"});
        // Calls the delegate method directly, with the tag the button was just seen to carry.
        screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kUploadAgainTag);
        ASSERT_TRUE(waitForStatus("成绩上传成功"));
        EXPECT_EQ(uploads().size(), 2u);
        // Equal in every value, the time included: the repeat sends the kept record and takes no
        // new time.
        EXPECT_EQ(uploads()[0].paras, uploads()[1].paras);
    }
    // "更多" brings up the book's lesson list.
    screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kMoreTag);
    driver().settle();
    EXPECT_EQ(navigation->topViewController(), lessonList.get());
    // Leaving by "更多" also takes the report down.
    EXPECT_EQ(screen->resultAlertView(), nullptr);
}

TEST_F(ListenViewControllerTest, MoreReplacesTheFinishedDictationWithTheBooksLessonList)
{
    std::shared_ptr<ui::ViewController> made;
    ScreenMakers::setLessons([&](std::shared_ptr<Book>) { return made = std::make_shared<ui::ViewController>(); });
    for (const bool belowIsTheList : {true, false}) {
        SCOPED_TRACE(belowIsTheList ? "the book's list lies below" : "another screen lies below");
        // Emptied so that a list made in the first pass cannot be taken for one made in the
        // second.
        made.reset();
        // Asked about a screen and a book together: a lesson list of some other book would not do.
        ScreenMakers::setIsLessonsOf([&](const ui::ViewController& s, const Book& b) {
            return belowIsTheList && &s == below.get() && &b == book.get();
        });
        DataSource::sharedDataSource()->appSetting()->dicTimes = 1;
        sounds.clear();
        startAndReach(0);
        finish();
        ASSERT_TRUE(waitForStatus("成绩上传成功"));
        screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kMoreTag);
        driver().advance(1);
        // Back from the list never leads into the finished dictation.
        std::vector<const ui::ViewController*> stack;
        for (const auto& shown : navigation->viewControllers()) stack.push_back(shown.get());
        // The finished dictation is gone in both cases. An existing list is returned to; otherwise
        // a new one takes the dictation's place above the other screen.
        const auto expected = belowIsTheList ? std::vector<const ui::ViewController*>{below.get()}
                                             : std::vector<const ui::ViewController*>{below.get(), made.get()};
        EXPECT_EQ(stack, expected) << "the finished dictation at " << screen.get();
        EXPECT_EQ(belowIsTheList, made == nullptr) << "a list is made only when none lies below";
    }
}

TEST_F(ListenViewControllerTest, AConnectionFailureAsksToCheckTheNetworkAndRepliesForAnotherLessonAreIgnored)
{
    DataSource::sharedDataSource()->appSetting()->dicTimes = 1;
    startAndReach(0);
    // Stopped before the end of the dictation, so the upload meets no server at all. That gives
    // another text than a server that answers with a refusal.
    server().stop();
    finish();
    ASSERT_TRUE(waitForStatus("成绩上传失败，请检查网络连接"));

    auto other = std::make_shared<Result>();
    other->resultType = Result::Dictation;
    // The lesson on the screen is not 777, so this record stands for a late reply to an earlier
    // dictation.
    other->lessonId = 777;
    // Put back by hand, so that a change made by either of the two callbacks would show.
    screen->resultAlertView()->progressLabel().setText("成绩上传中...");
    screen->requestTypeDidFinish(kRequestTypeListenScore2, RequestObject(), RequestObject(other));
    // The failure path has to check the record as the success path does; one check covers both.
    screen->requestTypeDidFailWithError(kRequestTypeListenScore2, nullptr, RequestObject(other));
    EXPECT_EQ(status(), "成绩上传中...");
}

}  // namespace listen_view_controller_test
