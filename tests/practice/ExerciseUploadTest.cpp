// The follow-read screen at a round's end: the score report over the screen follows the upload of the round,
// offers it again when it failed, and leads back to the lesson list.
#include "ExerciseScreenTest.h"
#include "HoldsColour.h"
#include "shell/LessonsViewController.h"
#include "support/EnvironmentVariables.h"
#include "support/TempDir.h"

namespace {

using namespace practicetest;

// Holds the score's answer back to check the report while the upload is under way, then releases
// it and follows the same report to success.
TEST_F(ExerciseUploadTest, ReportFollowsTheUploadOfItsRoundAndAFreshRoundBegins)
{
    server().setReply("multiScore", {200, "{'result':1}", false, true});  // held until released
    // Both answers are set before the round is practised, since the end of the round starts the
    // upload by itself.
    server().setUpload(FileUploader::kUploadPath, [](const auto&) { return uploadReply("success"); });
    practiseRound(practice::mode::kSmart);
    ASSERT_NE(screen->resultAlertView(), nullptr);
    EXPECT_EQ(screen->resultAlertView()->superview(), &navigation->view()) << "over the navigation container";
    // The report and the screen share one Result object, so a flag set on it by the upload is seen
    // by both.
    EXPECT_EQ(screen->resultAlertView()->result(), screen->resultRepeatUpload());
    EXPECT_EQ(status(), "成绩上传中...");
    // The screen has already been reset for the next round while the old one is still being sent:
    // first sentence, no sentence results, the same lesson.
    EXPECT_EQ(screen->currentSentenceIndex(), 0);
    EXPECT_EQ(screen->state(), 1);
    EXPECT_TRUE(screen->result()->sentenceResults().empty());
    EXPECT_EQ(screen->result()->lessonId, 897);
    // The pointers must differ: readings of the next round go into their own Result and cannot
    // change the one that is being uploaded.
    EXPECT_NE(screen->result(), screen->resultRepeatUpload());

    // The answers are released only after a request has reached the server, so the status checked
    // above really belonged to an upload without an answer.
    ASSERT_TRUE(server().waitForRequests(1, testsupport::kPatience));
    server().releaseStalls();
    ASSERT_TRUE(waitForStatus("成绩上传成功")) << status();
    expectSecondButton(ResultAlertView::kMoreTag, "更多");
    EXPECT_EQ(requestsFor("multiScore", schoolserver::SchoolServer::Site::School), 1u);
    EXPECT_TRUE(screen->resultRepeatUpload()->isResultUpload);
}

// The server is gone before the round begins, so the upload fails for want of a connection and not
// because of an answer. The flag of the round stays false and the second button changes from "更多"
// to "重新上传".
TEST_F(ExerciseUploadTest, StoppedServerOffersTheUploadAgain)
{
    server().stop();
    practiseRound(practice::mode::kSmart);
    ASSERT_TRUE(waitForStatus("成绩上传失败，请检查网络连接")) << status();
    expectSecondButton(ResultAlertView::kUploadAgainTag, "重新上传");
    EXPECT_FALSE(screen->resultRepeatUpload()->isResultUpload);
}

// An upload has two parts, the score and the recordings, which can succeed separately. Here the
// score is accepted and the recordings are refused, so the second attempt must send only what is
// still owed.
TEST_F(ExerciseUploadTest, RefusedRecordingsAreSentAgainWithoutTheScore)
{
    server().setReply("multiScore", {200, "{'result':1}"});
    server().setUpload(FileUploader::kUploadPath, [](const auto&) { return uploadReply("fail"); });
    practiseRound(practice::mode::kSmart);
    ASSERT_TRUE(waitForStatus("声音上传失败")) << status();
    expectSecondButton(ResultAlertView::kUploadAgainTag, "重新上传");
    // The count after the failed attempt is the base for the last check: had the server seen 2
    // requests by now, the second attempt must bring it to exactly 3.
    const std::size_t uploads = server().requests().size();

    server().setUpload(FileUploader::kUploadPath, [](const auto&) { return uploadReply("success"); });
    // The button's callback is called directly. The status must be back at "成绩上传中..." as soon as
    // it returns, before the new answer is in.
    screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kUploadAgainTag);
    EXPECT_EQ(status(), "成绩上传中...");
    ASSERT_TRUE(waitForStatus("成绩上传成功")) << status();
    // The count covers both attempts, so a score sent a second time would make it 2.
    EXPECT_EQ(requestsFor("multiScore", schoolserver::SchoolServer::Site::School), 1u) << "the score was accepted";
    EXPECT_EQ(server().requests().size(), uploads + 1) << "only the recordings went again";
}

// Each callback names the result it is about. The screen may act on it only when that is the very
// round its report shows and the request is the score's upload; the test breaks one of these
// conditions at a time.
TEST_F(ExerciseUploadTest, CallbacksOfOtherRoundsChangeNothing)
{
    server().setReply("multiScore", {200, "{'result':1}", false, true});  // the real answer never comes
    practiseRound(practice::mode::kSmart);
    const auto handedOver = screen->resultRepeatUpload();
    // An earlier round of the same lesson, whose answer comes late, and another lesson's round.
    auto earlier = std::make_shared<Result>(*handedOver);
    // The copy has the same lesson id as the round on show but is another object, so comparing
    // lesson ids would not tell them apart. Its flag is set to true so that a callback taken for
    // the report's own would show as a success.
    earlier->isResultUpload = true;
    auto otherLesson = std::make_shared<Result>();
    otherLesson->lessonId = 898;
    otherLesson->isResultUpload = true;
    // Finish, failure and progress are all tried with both results, since each of them could
    // change the status, the second button or the flag.
    for (const auto& result : {earlier, otherLesson}) {
        screen->requestTypeDidFinish(kRequestTypeRecordScore, RequestObject(result), RequestObject(result));
        screen->requestTypeDidFailWithError(kRequestTypeRecordScore, nullptr, RequestObject(result));
        screen->requestTypeUpLoading(kRequestTypeRecordScore, 1, result);
    }
    // The handed-over round under a request type that is not the score upload.
    handedOver->isResultUpload = true;
    // Now the object is the right one and marked as uploaded, so the request type alone has to
    // keep the status from changing.
    screen->requestTypeDidFinish(kRequestTypeRecordScore + 2, RequestObject(handedOver), RequestObject(handedOver));
    EXPECT_EQ(status(), "成绩上传中...");
    expectSecondButton(ResultAlertView::kMoreTag, "更多");
    EXPECT_TRUE(earlier->isResultUpload) << "a failure of another round is not this report's";
    EXPECT_EQ(driver().topAlert(), nullptr);
    // The held request is let go at the end, so that it is not left waiting for an answer when the
    // test is over.
    server().releaseStalls();
}

// The report lies in the navigation container's view and not in the screen's own, so popping the
// screen does not take it off by itself: it has to be removed on leaving.
TEST_F(ExerciseUploadTest, LeavingTheScreenTakesTheReportAway)
{
    server().setReply("multiScore", {200, "{'result':1}", false, true});
    practiseRound(practice::mode::kSmart);
    // A weak pointer, because a shared one held by the test would itself keep the report alive and
    // expired() could not become true.
    std::weak_ptr<ResultAlertView> report = screen->resultAlertView();
    navigation->popViewController(false);
    driver().advance(1);
    EXPECT_EQ(screen->resultAlertView(), nullptr);
    EXPECT_TRUE(report.expired()) << "nothing is left over the lesson list";
    server().releaseStalls();
}

TEST_F(ExerciseUploadTest, RecitationShowsItsVerdictInsteadOfTheReport)
{
    server().setReply("multiScore", {200, "{'result':1}", false, true});
    practiseRound(practice::mode::kRecitation);
    EXPECT_EQ(screen->resultAlertView(), nullptr);
    ASSERT_TRUE(driver().topAlert());
    EXPECT_EQ(driver().topAlert()->title(), "结果");
    // In recitation mode the total is a verdict and not a score: -98 stands for passed, and
    // another value gives "背诵不过". The expected text is taken from the total, so the test does not
    // depend on which verdict the reading earns.
    EXPECT_EQ(driver().topAlert()->message(),
              screen->resultRepeatUpload()->totalScore == -98 ? "背诵通过" : "背诵不过");
    server().releaseStalls();
}

// Recitation has no report to show a status in, so the outcome of the upload comes as an alert,
// once for success and once for failure.
TEST_F(ExerciseUploadTest, RecitationTellsTheUploadsOutcomeInAlerts)
{
    const struct {
        bool serverUp;
        const char* title;
        const char* message;
    } cases[] = {
        {true, "成功", "成绩上传成功"},
        {false, "提示", "上传成绩失败,请检查网络并且在我的成绩界面重新点上传按钮进行上传!"},
    };
    for (const auto& outcome : cases) {
        SCOPED_TRACE(outcome.message);
        // A server that drops its connections stands for one that cannot be reached: stopping it would free
        // its port for another test's server.
        const bool up = outcome.serverUp;
        server().setReply("multiScore", up ? schoolserver::SchoolServer::Reply{200, "{'result':1}"}
                                           : schoolserver::SchoolServer::Reply{200, "{'result':1}", false, false, true});
        // The handler runs after this statement, during the round, so it takes its own copy of the
        // flag instead of a reference to a variable of the loop.
        server().setUpload(FileUploader::kUploadPath, [up](const auto&) {
            return up ? uploadReply("success") : schoolserver::SchoolServer::Reply{200, "success", false, false, true};
        });
        practiseRound(practice::mode::kRecitation);
        // The verdict's alert may be the first on top, so the wait looks for the expected message
        // and not just for some alert.
        ASSERT_TRUE(driver().runUntil(
            [&] { return driver().topAlert() && driver().topAlert()->message() == outcome.message; }, 20))
            << "the top alert: "
            << (driver().topAlert() ? driver().topAlert()->title() + " / " + driver().topAlert()->message() : "none")
            << "; requests the server saw: " << server().requests().size();
        EXPECT_EQ(driver().topAlert()->title(), outcome.title);
        EXPECT_EQ(screen->resultAlertView(), nullptr);
        EXPECT_EQ(screen->resultRepeatUpload()->isResultUpload, outcome.serverUp);
        while (driver().pressAlertButton(0)) driver().advance(1);
        // The alerts are closed and the screen is popped, so that nothing of this case is on show
        // when the next one begins.
        navigation->popViewController(false);
        driver().advance(1);
    }
}

TEST_F(ExerciseUploadTest, ReportButtonsCloseOrBringUpTheLessonList)
{
    server().setReply("multiScore", {200, "{'result':1}", false, true});
    practiseRound(practice::mode::kSmart);
    screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kCloseTag);
    EXPECT_EQ(screen->resultAlertView(), nullptr);
    EXPECT_EQ(navigation->topViewController(), screen.get());

    // Closing has set resultAlertView() to null, so it cannot be dereferenced again; a new report
    // on the same result serves as the sender.
    screen->resultAlertViewDidPressButtonTag(*std::make_shared<ResultAlertView>(screen->resultRepeatUpload(), true),
                                            ResultAlertView::kMoreTag);
    driver().advance(1);
    // Had the list been pushed on top of the practice screen there would be 3 controllers; 2 shows
    // that it took the screen's place.
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "a lesson list in the practice screen's place";
    EXPECT_EQ(screen->navigationController(), nullptr);
    auto* list = dynamic_cast<LessonsViewController*>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->book(), book);
    server().releaseStalls();
}

// Lesson after lesson opened from the book's list, "更多" leads back to that same list: the finished
// lessons never pile up below it, and home stays one back away. A list of another book is no way on.
TEST_F(ExerciseUploadTest, MoreLeadsBackToTheListThePupilCameFromLessonAfterLesson)
{
    // In the first pass the list below shows the same Book object as the lesson; in the second it
    // has a Book of its own and must not be reused.
    for (const bool sameBook : {true, false}) {
        SCOPED_TRACE(sameBook ? "the book's list below" : "another book's list below");
        const auto home = std::make_shared<ui::ViewController>();
        const auto list = std::make_shared<LessonsViewController>(sameBook ? book : std::make_shared<Book>());
        navigation = driver().showInNavigation(home);
        navigation->pushViewController(list, false);
        driver().settle();
        DataSource::sharedDataSource()->appSetting()->readMode = practice::mode::kSmart;
        // Three lessons in a row, because a stack that grows by one with each lesson shows itself
        // only on repetition.
        for (int lessonDone = 0; lessonDone < 3; ++lessonDone) {
            screen = std::make_shared<Screen>(book, lesson, engines);
            navigation->pushViewController(screen, false);
            driver().settle();
            screen->resultAlertViewDidPressButtonTag(*std::make_shared<ResultAlertView>(screen->result(), true),
                                                    ResultAlertView::kMoreTag);
            driver().advance(1);
            const auto& stack = navigation->viewControllers();
            // With the same book the stack is home and list, 3 - 1 = 2. With another book a new
            // list stands above these two, which makes 3.
            ASSERT_EQ(stack.size(), 3u - (sameBook ? 1 : 0)) << lessonDone;
            EXPECT_EQ(stack[0], home);
            EXPECT_EQ(stack[1], list);
            EXPECT_EQ(dynamic_cast<LessonsViewController&>(*stack.back()).book(), book);
            EXPECT_EQ(screen->navigationController(), nullptr) << "the finished lesson left the stack";
            // Takes the new list off again, so that the next lesson also starts above home and the
            // other book's list.
            if (!sameBook) navigation->popViewController(false);
        }
        while (driver().pressAlertButton(0)) driver().advance(1);
    }
}

// Both rounds read the same syllables at 90 and differ only in the first argument of record(), 3
// and then 0, so a difference in `complete` comes from fluency alone.
TEST_F(ExerciseUploadTest, SecondRoundStoresOnlyItsOwnFluencyPenalties)
{
    server().setReply("multiScore", {200, "{'result':1}", false, true});
    engines->assessment = ScriptedSpeechEngines::record(3, 90, {{{"he", 90}, {"llo", 90}}});  // slightly disfluent
    practiseRound(practice::mode::kSmart);
    const auto first = screen->resultRepeatUpload();
    EXPECT_GT(first->complete, 0);
    screen->resultAlertViewDidPressButtonTag(*screen->resultAlertView(), ResultAlertView::kCloseTag);
    engines->assessment = ScriptedSpeechEngines::record(0, 90, {{{"he", 90}, {"llo", 90}}});
    ASSERT_TRUE(driver().tap(screen->controls().playRing()));
    run();
    // The first round's result stays in place until the second round ends, so a check for null
    // would pass at once; the wait is for a different object.
    ASSERT_TRUE(driver().runUntil([&] { return screen->resultRepeatUpload() && screen->resultRepeatUpload() != first; }));
    EXPECT_EQ(screen->resultRepeatUpload()->sentenceResults().size(), 3u);
    EXPECT_EQ(screen->resultRepeatUpload()->complete, 0) << "the first round's penalties are not carried over";
    server().releaseStalls();
}

// "更多" from a screen presented over a navigation stack works on that stack; a lesson list already on
// top stays the only one.
TEST_F(ExerciseUploadTest, MoreFromAPresentedScreenWorksOnThePresentersStack)
{
    for (const bool listOnTop : {true, false}) {
        SCOPED_TRACE(listOnTop ? "list on top" : "other screen on top");
        navigation = driver().showInNavigation(std::make_shared<ui::ViewController>());
        if (listOnTop) navigation->pushViewController(std::make_shared<LessonsViewController>(book), false);
        driver().settle();
        // A copy of the stack, so it still holds the old controllers in their old order when it is
        // compared after the press.
        const auto before = navigation->viewControllers();
        DataSource::sharedDataSource()->appSetting()->readMode = 1;
        screen = std::make_shared<Screen>(book, lesson, engines);
        // A presented screen is not on the stack itself, so "更多" has to reach the stack through
        // the presenter.
        navigation->topViewController()->presentViewController(screen, false);
        driver().settle();
        screen->resultAlertViewDidPressButtonTag(*std::make_shared<ResultAlertView>(screen->result(), true),
                                                ResultAlertView::kMoreTag);
        driver().advance(2);
        EXPECT_EQ(screen->presentingViewController(), nullptr) << "the screen dismissed itself";
        if (listOnTop) {
            EXPECT_EQ(navigation->viewControllers(), before) << "the stack is set again unchanged";
        } else {
            ASSERT_EQ(navigation->viewControllers().size(), before.size() + 1);
            EXPECT_NE(dynamic_cast<LessonsViewController*>(navigation->topViewController()), nullptr);
        }
        while (driver().pressAlertButton(0)) driver().advance(1);
    }
}

// The report over the practice screen after a round scored 100 in every syllable, painted by the host. The
// score's upload is under way meanwhile, so the painting must not add to the environment: the transfer reads it
// for its proxy, and an added variable can move the array it is reading.
TEST_F(ExerciseUploadTest, TheHostPaintsTheReportOverThePracticeScreen)
{
    server().setReply("multiScore", {200, "{'result':1}", false, true});
    // Three words of one syllable each, without a fluency penalty, so that the total comes to
    // exactly 100.
    engines->assessment = ScriptedSpeechEngines::record(0, 100, {{{"look", 100}}, {{"at", 100}}, {{"my", 100}}});
    practiseRound(practice::mode::kSmart);
    ASSERT_TRUE(screen->resultAlertView());
    ASSERT_DOUBLE_EQ(screen->resultRepeatUpload()->totalScore, 100);
    driver().advance(1);  // the fade in
    TempDir folder("parlora-practice-report");
    const auto file = folder.path() / "report.png";
    // Counted right before and after the painting, so that a variable added by the host shows as a
    // difference.
    const std::size_t variables = testsupport::environmentVariableCount();
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    EXPECT_EQ(testsupport::environmentVariableCount(), variables);
    // The picture is read back from the file. The null check comes first because an image that
    // failed to load has no pixels, and each colour check would then fail for the wrong reason.
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    // The first two colours belong to the report, the third to the screen beneath: black at 0.8
    // leaves a fifth of the grey, 240 × 0.2 = 48.
    EXPECT_TRUE(holdsColour(image, ui::Color::rgb(31, 187, 123))) << "the total's colour";
    EXPECT_TRUE(holdsColour(image, ui::Color::rgb(20, 185, 214))) << "the score ring";
    // The practice screen's grey rows under black at 0.8.
    EXPECT_TRUE(holdsColour(image, ui::Color::rgb(48, 48, 48), 2)) << "the darkened practice screen";
    server().releaseStalls();
}

}  // namespace
