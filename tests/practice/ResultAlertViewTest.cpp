// The score report: its two layouts, colours and ratings, the second button's states, the delegate, the fades
// and what the host paints of it.

#include "HoldsColour.h"
#include "core/Result.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "listening/ResultAlertView.h"
#include "listening/ResultButton.h"
#include "support/HostScreenRendering.h"
#include "support/ScreenTest.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QColor>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace result_alert_view_test {

using UploadState = ResultAlertView::UploadState;

// Keeps the pressed tags in order, so one comparison checks both which buttons reported and in
// what sequence.
class RecordingOwner : public ResultAlertViewDelegate {
public:
    void resultAlertViewDidPressButtonTag(ResultAlertView&, int tag) override { tags.push_back(tag); }
    std::vector<int> tags;
};

class ResultAlertViewTest : public testsupport::ScreenTest {
protected:
    ResultAlertViewTest()
    {
        // The resource root is set before the catalogue is emptied, so pictures are looked up
        // afresh under this root and misses from an earlier test are not counted here.
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        ui::ImageCatalog::shared().clear();
        // The painting tests rely on white behind the report: they work out the darkened backdrop
        // from it.
        screen_->view().setBackgroundColor(ui::Color::whiteColor());
        driver().showInNavigation(screen_);
    }

    // Leaves the syllable count, the general count and the upload flags at their defaults; that is
    // why reports built from it show "0" for the first two and count as not uploaded.
    static std::shared_ptr<Result> followRead(double score, double complete)
    {
        auto result = std::make_shared<Result>();
        result->resultType = Result::FollowRead;
        result->totalScore = score;
        result->complete = complete;
        result->good = 7;
        result->bad = 3;
        result->sentencesNum = 3;
        return result;
    }

    // A report over the screen, shown as an owner shows it.
    std::shared_ptr<ResultAlertView> show(std::shared_ptr<Result> result, bool isExercise = true)
    {
        auto report = std::make_shared<ResultAlertView>(std::move(result), isExercise);
        report->showInView(screen_->view());
        // Runs the fade-in to its end, so that taps and painted pixels meet a fully opaque report.
        driver().advance(ResultAlertView::kFadeDuration);
        return report;
    }

    // A missing view, or one that is not a label, gives "(none)", so the expectation fails with a
    // readable text and the test goes on.
    static std::string text(ResultAlertView& report, const std::string& name)
    {
        auto* label = dynamic_cast<ui::Label*>(report.card().viewNamed(name));
        return label ? label->text() : "(none)";
    }
    // Unlike text(), this needs the named view to exist; a view of another type makes the
    // reference cast throw.
    static ui::Color colour(ResultAlertView& report, const std::string& name)
    {
        return dynamic_cast<ui::Label&>(*report.card().viewNamed(name)).textColor();
    }
    // Searches through the driver and not within one card, so it shows that a text is present but
    // not which view holds it.
    bool shows(const std::string& text) { return driver().findByText(text) != nullptr; }

    std::shared_ptr<ui::ViewController> screen_ = std::make_shared<ui::ViewController>();
};

TEST_F(ResultAlertViewTest, TheScoreIsColouredByItsBandAndShownInAStaticRing)
{
    struct Case {
        double score;
        std::string shown;
        ui::Color colour;
    };
    // The pairs sit on either side of the limits 85, 70 and 60, each limit belonging to the band
    // above it. The number is cut, not rounded: 84.9 shows "84" and takes the colour of the 70
    // band.
    const std::vector<Case> cases = {
        {85, "85", ui::Color::rgb(31, 187, 123)},  {84.9, "84", ui::Color::rgb(242, 151, 23)},
        {70, "70", ui::Color::rgb(242, 151, 23)},  {69.9, "69", ui::Color::rgb(246, 36, 90)},
        {60, "60", ui::Color::rgb(246, 36, 90)},   {59.9, "59", ui::Color::rgb(136, 136, 153)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        auto report = show(followRead(c.score, 0.1));
        EXPECT_EQ(report->scoreLabel().text(), c.shown);
        EXPECT_EQ(report->scoreLabel().textColor(), c.colour);
        CircularProgress& ring = report->scoreRing();
        EXPECT_EQ(ring.progressID(), "score");
        ASSERT_NE(ring.ring(), nullptr);
        // The arc follows the uncut score: 84.9 is shown as "84" but drawn to 0.849 of the circle.
        EXPECT_DOUBLE_EQ(ring.ring()->strokeEnd, c.score / 100);
        EXPECT_EQ(ring.ring()->strokeColor, ui::Color::rgb(20, 185, 214));
        // Two seconds on, the arc has the same end, which shows that it was drawn at its final
        // length and does not fill up over time.
        driver().advance(2);
        EXPECT_FALSE(ring.isFilling());
        EXPECT_DOUBLE_EQ(ring.ring()->strokeEnd, c.score / 100);
        // Ends this case's report directly, without waiting for the fade of dismiss(), before the
        // next case shows its own.
        report->didDismiss();
    }
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

TEST_F(ResultAlertViewTest, CompletenessRatesTheFollowReadResultAndWithholdsCountsAboveFourTenths)
{
    struct Case {
        double complete;
        std::string good, general, bad, word;
        ui::Color wordColour;
    };
    // A lower figure rates better: up to 0.2 is "好", above that up to 0.4 is "中", and beyond 0.4
    // is "差". Both limits belong to the better side, so 0.4 still shows its counts while 0.41
    // turns them into dashes.
    const std::vector<Case> cases = {
        {0.5, "-", "-", "-", "差", ui::Color::rgb(239, 8, 3)},
        {0.41, "-", "-", "-", "差", ui::Color::rgb(239, 8, 3)},
        {0.4, "7", "0", "3", "中", ui::Color::rgb(255, 102, 0)},
        {0.21, "7", "0", "3", "中", ui::Color::rgb(255, 102, 0)},
        {0.2, "7", "0", "3", "好", ui::Color::rgb(8, 241, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.complete);
        auto report = show(followRead(90, c.complete));
        // "好", "中" and "差" are captions as well as possible ratings, so finding them on screen
        // says nothing about the rating; that is read from its named view below.
        for (const char* caption : {"总音节数", "好", "中", "差", "完整度"})
            EXPECT_TRUE(shows(caption)) << caption;
        // The total is not withheld: it stays a number even in the cases where the other three
        // counts are dashes.
        EXPECT_EQ(text(*report, "countValue"), "0");
        EXPECT_EQ(text(*report, "goodValue"), c.good);
        EXPECT_EQ(text(*report, "generalValue"), c.general);
        EXPECT_EQ(text(*report, "badValue"), c.bad);
        EXPECT_EQ(text(*report, "completeValue"), c.word);
        EXPECT_EQ(colour(*report, "completeValue"), c.wordColour);
        EXPECT_EQ(colour(*report, "goodValue"), ui::Color::rgb(8, 241, 15));
        EXPECT_EQ(colour(*report, "badValue"), ui::Color::rgb(239, 8, 3));
        report->didDismiss();
    }
}

TEST_F(ResultAlertViewTest, OnlyFollowReadResultsHaveTheirCountsWithheld)
{
    // A completeness of 0.9 would turn a follow-read result's counts into dashes, so the changed
    // type is what keeps the numbers visible here.
    auto result = followRead(50, 0.9);
    result->resultType = Result::ListeningReport;
    auto report = show(result);
    EXPECT_EQ(text(*report, "goodValue"), "7");
    EXPECT_EQ(text(*report, "badValue"), "3");
    // The rating still follows the completeness figure; the result type decides just whether the
    // counts are held back.
    EXPECT_EQ(text(*report, "completeValue"), "差");
}

TEST_F(ResultAlertViewTest, ADictationShowsLettersRightAndWrongWithoutCompleteness)
{
    // Completeness is set to 0.9 on purpose: neither a rating nor a dash may appear, although a
    // follow-read result would show both.
    auto result = followRead(72, 0.9);
    result->resultType = Result::Dictation;
    // The first value is taken from this field for a dictation.
    result->totalChar = 12;
    result->good = 10;
    result->bad = 2;
    auto report = show(result);

    for (const char* caption : {"字母数：", "正确：", "错误："}) EXPECT_TRUE(shows(caption)) << caption;
    for (const char* caption : {"总音节数", "好", "中", "差", "完整度", "-"})
        EXPECT_FALSE(shows(caption)) << caption;
    EXPECT_EQ(text(*report, "countValue"), "12");
    EXPECT_EQ(text(*report, "goodValue"), "10");
    EXPECT_EQ(text(*report, "badValue"), "2");
    EXPECT_EQ(colour(*report, "countValue"), ui::Color::rgb(20, 185, 214));
    EXPECT_EQ(colour(*report, "badValue"), ui::Color::rgb(239, 8, 3));
    // The two rows are not built for a dictation at all, as opposed to being present and blank.
    EXPECT_EQ(report->card().viewNamed("generalValue"), nullptr);
    EXPECT_EQ(report->card().viewNamed("completeValue"), nullptr);
}

TEST_F(ResultAlertViewTest, TheSecondButtonStartsAsUploadAgainOnlyForAResultNotUploadedOpenedFromAList)
{
    struct Case {
        bool isExercise, uploaded;
        int tag;
        std::string title;
    };
    // Tag 103 goes with "重新上传" and tag 100 with "更多". Both flags have to be false for 103: an
    // exercise just finished starts with "更多" even though it is not uploaded yet.
    const std::vector<Case> cases = {
        {false, false, 103, "重新上传"},
        {false, true, 100, "更多"},
        {true, false, 100, "更多"},
        {true, true, 100, "更多"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.isExercise << c.uploaded);
        auto result = followRead(80, 0.1);
        result->isResultUpload = c.uploaded;
        // A count other than the builder's 3, so that the status label's tag of 5 below must have
        // come from this result.
        result->sentencesNum = 5;
        auto report = show(result, c.isExercise);
        EXPECT_EQ(report->uploadButton().tag(), c.tag);
        EXPECT_EQ(report->uploadButton().customTitle(), c.title);
        EXPECT_EQ(report->progressLabel().tag(), 5);
        // The status line stays empty until an upload state is reported.
        EXPECT_EQ(report->progressLabel().text(), "");
        report->didDismiss();
    }
}

TEST_F(ResultAlertViewTest, UploadStatesWriteTheStatusLineAndTurnTheSecondButton)
{
    struct Case {
        UploadState state;
        std::string text;
        int tagFromMore, tagFromUploadAgain;
    };
    // Started and ScoreAccepted leave the button as it was, Finished turns it to 100, and the
    // three failures turn it to 103. Hence two expected tags per state, one for each way the
    // report can start.
    const std::vector<Case> cases = {
        {UploadState::Started, "成绩上传中...", 100, 103},
        {UploadState::ScoreAccepted, "录音文件上传中...", 100, 103},
        {UploadState::Finished, "成绩上传成功", 100, 100},
        {UploadState::ScoreFailedNoConnection, "成绩上传失败，请检查网络连接", 103, 103},
        {UploadState::ScoreFailed, "成绩上传失败", 103, 103},
        {UploadState::RecordingsFailed, "声音上传失败", 103, 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The builder's result is not uploaded, so passing true starts the button at 100 and
        // passing false starts it at 103.
        for (bool fromMore : {true, false}) {
            auto report = show(followRead(80, 0.1), fromMore);
            report->showUploadState(c.state);
            EXPECT_EQ(report->progressLabel().text(), c.text);
            const int tag = fromMore ? c.tagFromMore : c.tagFromUploadAgain;
            EXPECT_EQ(report->uploadButton().tag(), tag);
            // Title and tag must change together, as the tag is what the delegate receives when
            // the button is pressed.
            EXPECT_EQ(report->uploadButton().customTitle(), tag == 100 ? "更多" : "重新上传");
            EXPECT_TRUE(shows(c.text));
            report->didDismiss();
        }
    }
}

TEST_F(ResultAlertViewTest, ButtonsReportTheirTagsToALiveDelegateOnly)
{
    auto report = show(followRead(80, 0.1));
    auto owner = std::make_shared<RecordingOwner>();
    // The report does not keep its delegate alive, so the test has to hold the owner for as long
    // as it expects presses to arrive.
    report->setDelegate(owner);

    ASSERT_TRUE(driver().tap(report->closeButton()));
    ASSERT_TRUE(driver().tap(report->uploadButton()));
    report->showUploadState(UploadState::RecordingsFailed);
    ASSERT_TRUE(driver().tap(report->uploadButton()));
    // Close reports 101. The second button reports the tag it has at the time of the press: 100 at
    // first, then 103 once the failed upload has changed it.
    EXPECT_EQ(owner->tags, (std::vector<int>{101, 100, 103}));

    // Not retained: once its owner is gone the report has no delegate and its buttons do nothing.
    std::weak_ptr<RecordingOwner> gone = owner;
    owner.reset();
    // Had the report held a strong reference, the owner would outlive the reset above and this
    // would fail.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(report->delegate(), nullptr);
    // The tap still lands on the button; there is simply nobody to report it to.
    EXPECT_TRUE(driver().tap(report->closeButton()));
    EXPECT_TRUE(driver().tap(report->uploadButton()));
    // Pressing close does not take the report down by itself; that is left to whoever owns it.
    EXPECT_NE(report->superview(), nullptr);
}

TEST_F(ResultAlertViewTest, WithoutADelegateTheButtonsDoNothing)
{
    // Opened as from a list with a result not uploaded, so the second button stands at upload
    // again, tag 103.
    auto report = show(followRead(80, 0.1), false);
    ASSERT_TRUE(driver().tap(report->closeButton()));
    ASSERT_TRUE(driver().tap(report->uploadButton()));
    EXPECT_EQ(report->superview(), &screen_->view());
    EXPECT_EQ(report->uploadButton().tag(), 103);
    // The report starts no upload of its own: without a delegate the press changes neither the
    // status line nor the button.
    EXPECT_EQ(report->progressLabel().text(), "");
}

TEST_F(ResultAlertViewTest, ItFadesInAndOutInHalfASecondOnTheClock)
{
    auto report = std::make_shared<ResultAlertView>(followRead(80, 0.1), true);
    // The report takes the full screen size when built, before it has a parent.
    EXPECT_EQ(report->frame(), ui::Device::current().screenBounds());
    report->showInView(screen_->view());
    auto& animator = ui::ViewAnimator::shared();
    EXPECT_EQ(report->superview(), &screen_->view());
    // It is attached at once but still fully transparent, as no time has passed on the clock.
    EXPECT_DOUBLE_EQ(animator.presentationAlpha(*report), 0);
    driver().advance(0.25);
    const double halfway = animator.presentationAlpha(*report);
    // The wide limits show that the fade is under way without fixing its curve.
    EXPECT_GT(halfway, 0.05);
    EXPECT_LT(halfway, 0.95);
    driver().advance(0.25);
    EXPECT_DOUBLE_EQ(animator.presentationAlpha(*report), 1);

    report->dismiss();
    driver().advance(0.25);
    // The report stays attached while it fades out and leaves its parent when the fade is done.
    EXPECT_EQ(report->superview(), &screen_->view());
    EXPECT_LT(animator.presentationAlpha(*report), 0.95);
    // Brings the total to 0.55 seconds, a little past the half second, so that the removal at the
    // end of the fade has taken place.
    driver().advance(0.3);
    EXPECT_EQ(report->superview(), nullptr);
}

// A plain TEST, without the fixture, because each case needs a display environment of its own.
TEST(ResultAlertViewGeometry, TabletsAndPhonesPlaceTheCardRingAndButtonsOfTheirOwn)
{
    struct Case {
        ui::Device device;
        ui::Size screen;
        ui::Rect card, ring, titleLabel;
        double buttonHeight, scoreFont, titleFont, statusGap, statusFont;
    };
    // Cards are centred across the screen: (768 - 360) / 2 = 204 on the tablet and (320 - 300) / 2
    // = 10 on the phone. The ring's frame is measured from the card's corner, the title label's
    // from the button's.
    const std::vector<Case> cases = {
        {ui::Device::tablet768x1024(), {768, 1024}, {204, 180, 360, 420}, {35, 155, 103, 103}, {6, 2, 80, 30}, 36,
         36, 22, 15, 16},
        {ui::Device::phone320x568(), {320, 568}, {10, 90, 300, 344}, {28, 126, 88, 88}, {9, 2, 76, 30}, 35, 24, 17,
         5, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width);
        // Has to come before the report, which takes its size and layout from the current device
        // as it is built.
        testsupport::ScreenEnvironment env({c.device});
        // The fixture's constructor does not run here, so the resource root and the empty
        // catalogue are set up again for each device.
        fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
        ui::ImageCatalog::shared().clear();
        // Never added to a screen: the layout checked below is complete once the constructor
        // returns.
        ResultAlertView report(std::make_shared<Result>(), true);
        EXPECT_EQ(report.frame().size, c.screen);
        EXPECT_EQ(report.backgroundColor(), ui::Color::rgb(0, 0, 0, 0.8));
        EXPECT_EQ(report.card().frame(), c.card);
        EXPECT_EQ(report.scoreRing().frame(), c.ring);
        EXPECT_EQ(report.scoreLabel().font(), ui::Font::boldSystem(c.scoreFont));
        ResultButton& button = report.uploadButton();
        EXPECT_EQ(button.frame().size, (ui::Size{90, c.buttonHeight}));
        EXPECT_EQ(button.customTitleLabel().frame(), c.titleLabel);
        EXPECT_EQ(button.customTitleLabel().font().size, c.titleFont);
        const ui::Rect close = report.closeButton().frame();
        const ui::Rect status = report.progressLabel().frame();
        // The status line is placed from the close button's lower edge, 15 points below it on the
        // tablet and 5 on the phone, so moving the button moves the line too.
        EXPECT_EQ(status.origin.y, close.origin.y + close.size.height + c.statusGap);
        EXPECT_EQ(status.size.width, c.card.size.width);
        EXPECT_EQ(report.progressLabel().font(), ui::Font::system(c.statusFont));
        EXPECT_TRUE(ui::ImageCatalog::shared().misses().empty());
    }
}

using practicetest::holdsColour;

TEST_F(ResultAlertViewTest, TheHostPaintsTheScoreTheRingAndTheDarkenedScreen)
{
    // A score of 91 falls in the top band, whose green is the colour searched for below.
    auto report = show(followRead(91, 0.1));
    TempDir folder("parlora-report");
    const auto file = folder.path() / "report.png";
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    const auto size = ui::Device::current().screenSize();
    // The picture is saved at two pixels to the point, so positions taken from the layout are
    // doubled before a pixel is read.
    ASSERT_EQ(image.width(), static_cast<int>(size.width * 2));

    EXPECT_TRUE(holdsColour(image, ui::Color::rgb(31, 187, 123))) << "score number";
    EXPECT_TRUE(holdsColour(image, ui::Color::rgb(20, 185, 214))) << "score ring";
    // Outside the card the white screen lies under black at 0.8.
    const QColor backdrop = image.pixelColor(10, static_cast<int>(size.height * 2) - 20);
    // White under black at 0.8 keeps a fifth of its light: 255 x 0.2 = 51. The tolerance of 3
    // leaves room for rounding.
    EXPECT_NEAR(backdrop.red(), 51, 3);
    EXPECT_NEAR(backdrop.green(), 51, 3);
    EXPECT_NEAR(backdrop.blue(), 51, 3);
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

// A low score's short arc still stands on its circle: the pale track runs round the whole ring, under the arc.
TEST_F(ResultAlertViewTest, TheRingShowsItsWholeTrackAtALowScore)
{
    // A score of 5 draws a twentieth of the circle, 18 degrees from twelve o'clock, which leaves
    // the rest of the track uncovered.
    auto report = show(followRead(5, 0.1));
    const QImage image = testsupport::renderScreen(2);
    // Saves the rendering when the variable names a file; when it is unset the test writes
    // nothing.
    if (const char* keep = std::getenv("PARLORA_REPORT_PNG")) image.save(QString::fromStdString(keep));  // to look at
    const ui::Rect card = report->card().frame(), ring = report->scoreRing().frame();
    // The ring's frame is relative to the card, so the card's origin is added to reach screen
    // points.
    const ui::Point centre{card.origin.x + ring.midX(), card.origin.y + ring.midY()};
    const double radius = report->scoreRing().ring()->arc->radius;
    // Takes screen points and returns the nearest pixel of the doubled picture.
    const auto pixel = [&](double x, double y) {
        return image.pixelColor(static_cast<int>(std::lround(x * 2)), static_cast<int>(std::lround(y * 2)));
    };
    ASSERT_NE(report->scoreRing().track(), nullptr);
    const ui::Color track = report->scoreRing().track()->strokeColor;
    // If the track were white too, the comparisons below would pass on the bare card with no track
    // drawn.
    EXPECT_NE(track, ui::Color::whiteColor()) << "a track that shows on the white card";
    // The stroke's middle at nine, six and three o'clock, where a 5-point arc never reaches, is the track's.
    for (const ui::Point p : {ui::Point{centre.x - radius, centre.y}, ui::Point{centre.x, centre.y + radius},
                              ui::Point{centre.x + radius, centre.y}}) {
        const QColor shown = pixel(p.x, p.y);
        // Colour components run from 0 to 1 and pixels from 0 to 255, hence the factor.
        EXPECT_NEAR(shown.red(), track.r * 255, 6) << p.x << "," << p.y;
        EXPECT_NEAR(shown.green(), track.g * 255, 6) << p.x << "," << p.y;
        EXPECT_NEAR(shown.blue(), track.b * 255, 6) << p.x << "," << p.y;
    }
    // Just past twelve o'clock the score's own arc lies over the track.
    const QColor arc = pixel(centre.x + 4, centre.y - radius);
    // Four points to the right is still within the short arc: at a radius of 40, for example, 18
    // degrees cover over 12 points, and the circle has dropped by just 0.2. The wider tolerance
    // allows for blending at the stroke's edge.
    EXPECT_NEAR(arc.red(), 20, 30);
    EXPECT_NEAR(arc.green(), 185, 30);
    EXPECT_NEAR(arc.blue(), 214, 30);
}

// The card picture leaves the captions on plain card colour, its close area carries a picture, and the status
// line lies on the card in a colour that reads on it.
TEST_F(ResultAlertViewTest, TheCardKeepsCaptionsCloseAreaAndStatusLineReadable)
{
    auto report = show(followRead(91, 0.1));
    // The status line is empty until a state is shown, so without this there would be no text to
    // look for in the pixels.
    report->showUploadState(UploadState::Finished);
    TempDir folder("parlora-report");
    const auto file = folder.path() / "report.png";
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    const ui::Rect card = report->card().frame();
    // Moves the rectangle by the card's origin and doubles it, because the picture has two pixels
    // to the point.
    const auto region = [&](ui::Rect r) {  // the screen's pixels of a rectangle of the card
        return image.copy(static_cast<int>((card.origin.x + r.origin.x) * 2),
                          static_cast<int>((card.origin.y + r.origin.y) * 2), static_cast<int>(r.size.width * 2),
                          static_cast<int>(r.size.height * 2));
    };
    const ui::Rect status = report->progressLabel().frame();
    // The label's frame is relative to the card, so its lower edge is compared with the card's
    // height alone.
    EXPECT_LE(status.origin.y + status.size.height, card.size.height) << "the status line lies on the card";
    const QImage statusPixels = region(status);
    // The tolerance of 40 accepts thin strokes whose pixels are blended with the card behind them.
    EXPECT_TRUE(holdsColour(statusPixels, report->progressLabel().textColor(), 40)) << "status text painted";
    // Fails only when both hold: pure white pixels in the region and white as the text colour.
    // Either one alone is accepted.
    EXPECT_FALSE(holdsColour(statusPixels, ui::Color::whiteColor(), 0) &&
                 report->progressLabel().textColor() == ui::Color::whiteColor())
        << "white status text on the white card";
    // Behind the captions and values no artwork shows: only the card colour and the texts' own colours
    // (black captions; cyan, green, orange and red values), never a yellow-green stroke of the picture.
    const QImage behind = region({130, 70, 160, 5 * 28});
    int others = 0;
    for (int y = 0; y < behind.height(); ++y)
        for (int x = 0; x < behind.width(); ++x) {
            const QColor p = behind.pixelColor(x, y);
            // Hues from 40 to 100 lie between the texts' own: orange is at 24, green at about 122
            // and cyan at about 189. Blending with white at a letter's edge lowers the saturation
            // but keeps the hue, so soft edges are not counted; black and grey fail the saturation
            // test.
            if (p.hsvSaturation() > 80 && p.hsvHue() >= 40 && p.hsvHue() <= 100) ++others;
        }
    EXPECT_EQ(others, 0) << "artwork behind the captions";
    // The close area shows something other than flat colour: its picture.
    const QImage close = region(report->closeButton().frame());
    // The reference is a pixel near the top edge, halfway across, taken as the area's plain
    // colour.
    const QColor corner = close.pixelColor(close.width() / 2, 4);
    bool marked = false;
    // Walks the middle half of the centre row and stops at the first pixel that differs from the
    // reference.
    for (int x = close.width() / 4; x < close.width() * 3 / 4 && !marked; ++x) marked = close.pixelColor(x, close.height() / 2) != corner;
    EXPECT_TRUE(marked) << "the close area has its picture";
}

}  // namespace result_alert_view_test
