// The earphone and microphone checks before a test: the sample with its ring, the recording, its verdict and
// what the verdict lets the pupil do, the prompt and the playback, the refused permission and confirming.
#include "exams/YCListeningTestViewController.h"
#include "exams/YCListeningViewController.h"
#include "exams/YCSpokenViewController.h"
#include "exams/views/MPUtils.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Label.h"
#include "support/ScreenTest.h"

#include <cmath>

namespace device_checks_test {

// Six seconds of a steady tone at `level` (RMS, 0..1) at the recorder's 44.1 kHz.
media::PcmAudio tone(double level)
{
    media::PcmAudio audio;
    audio.sampleRate = 44100;
    // Scaled to 16-bit samples: a level of 0.2 gives 6554 and 0.6 gives 19661.
    const auto value = static_cast<std::int16_t>(std::lround(level * 32768));
    // Alternating the sign keeps the magnitude constant, so the RMS equals the level itself. Six
    // seconds are 264600 samples, more than the check records, so the source does not run out
    // before the recording stops.
    for (int i = 0; i < 6 * 44100; ++i) audio.samples.push_back(i % 2 ? value : static_cast<std::int16_t>(-value));
    return audio;
}

// A ring without an image answers "", so a comparison fails with a readable text instead of
// following a null pointer.
std::string imageOf(RingImageProgressView& ring) { return ring.imageToUpload() ? ring.imageToUpload()->name : ""; }

// Tests call showSpoken first: it fills `spoken`, which recordWith relies on. Time moves by
// driver().advance, while results that may come from other work are waited for with settle or
// runUntil.
class DeviceChecksTest : public testsupport::ScreenTest {
protected:
    std::shared_ptr<YCSpokenViewController> showSpoken()
    {
        spoken = std::make_shared<YCSpokenViewController>();
        navigation = driver().showInNavigation(spoken);
        driver().settle();
        return spoken;
    }
    // Records with `source` as the microphone until the verdict shows.
    void recordWith(const media::PcmAudio& source)
    {
        // The source is set before the tap so that the recorder has this tone from its first
        // sample.
        media().setRecordingSource(source);
        driver().tap(spoken->recordButton());
        driver().settle();
        // An ASSERT in a helper leaves only the helper, not the calling test, so after a failure
        // here the test's own checks still run and may fail as well.
        ASSERT_TRUE(spoken->audioRecorder() && spoken->audioRecorder()->isRecording());
        // The verdict of an earlier recording must be hidden again by now, otherwise the wait
        // below would end at once on the old text.
        EXPECT_TRUE(spoken->remindLabel().isHidden());
        // Recording ends at the first tick past five seconds; 5.2 goes safely beyond it.
        driver().advance(5.2);
        // The verdict is waited for rather than expected right after the advance, because working
        // it out may take longer than the stop itself.
        ASSERT_TRUE(driver().runUntil([&] { return !spoken->remindLabel().isHidden(); }));
    }
    // Prompts are compared by full path, so the same file name in another folder would not pass.
    std::string promptPath(const char* name) const
    {
        return (fnd::StorageFolders::resourceRoot() / "wavpath" / name).string();
    }

    std::shared_ptr<YCSpokenViewController> spoken;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(DeviceChecksTest, TheConfirmButtonFollowsTheLatestVerdict)
{
    showSpoken();
    // Before any recording there is no verdict, and confirming is off.
    EXPECT_FALSE(spoken->confirmBtn().isEnabled());
    EXPECT_EQ(imageOf(spoken->recordAudioProgress()), "yc_prepareTest_record_unselected");

    // Silence gives the "too quiet" verdict, which leaves confirming off and has its own prompt.
    recordWith(tone(0));
    EXPECT_EQ(spoken->remindLabel().text(), "声音太小");
    EXPECT_FALSE(spoken->confirmBtn().isEnabled());
    ASSERT_TRUE(spoken->remindAudio());
    EXPECT_EQ(spoken->remindAudio()->path(), promptPath("small.mp3"));
    EXPECT_TRUE(spoken->remindAudio()->isPlaying());
    EXPECT_EQ(imageOf(spoken->recordAudioProgress()), "yc_prepareTest_record_unselected");
    EXPECT_FALSE(spoken->recordButton().isEnabled()) << "no new recording while the verdict speaks";

    // The prompt ends, then the recording plays back with the playback button off.
    driver().advance(spoken->remindAudio()->duration() + 0.1);
    ASSERT_TRUE(spoken->audioPlayer());
    EXPECT_TRUE(spoken->audioPlayer()->isPlaying());
    EXPECT_EQ(spoken->audioPlayer()->path(), YCSpokenViewController::recordingPath().string());
    EXPECT_FALSE(spoken->playAudioButton().isEnabled());
    EXPECT_TRUE(spoken->recordButton().isEnabled()) << "a new recording may stop the playback";
    EXPECT_EQ(imageOf(spoken->playAudioProgress()), "yc_prepareTest_stoprecord");
    driver().advance(1);
    // One second of a recording of a little over five is about 0.2, well above the 0.1 asked for,
    // so the check does not depend on the exact tick.
    EXPECT_GT(spoken->playAudioProgress().progress(), 0.1f);
    // With the second before, seven seconds have passed, more than the recording lasts, so the
    // ring has gone back to nought and the playback button is on again.
    driver().advance(6);
    EXPECT_TRUE(spoken->playAudioButton().isEnabled());
    EXPECT_EQ(spoken->playAudioProgress().progress(), 0.0f);
    EXPECT_EQ(imageOf(spoken->playAudioProgress()), "yc_prepareTest_playrecord_unselected");

    // This recording starts with the playback finished; a level of 0.2 is the one that turns
    // confirming on.
    recordWith(tone(0.2));
    EXPECT_EQ(spoken->remindLabel().text(), "声音正常");
    EXPECT_TRUE(spoken->confirmBtn().isEnabled());
    EXPECT_EQ(spoken->remindAudio()->path(), promptPath("normal.mp3"));

    // The record button stays off while the prompt speaks, so time is given for the prompt to end
    // before the next tap.
    driver().advance(15);
    // The earlier good verdict must not linger: after this too loud recording the confirm button,
    // enabled a moment ago, is off again.
    recordWith(tone(0.6));
    EXPECT_EQ(spoken->remindLabel().text(), "噪音太大");
    EXPECT_FALSE(spoken->confirmBtn().isEnabled());
    EXPECT_EQ(spoken->remindAudio()->path(), promptPath("noisy.mp3"));
}

TEST_F(DeviceChecksTest, TheRecordingStopsAtTheFirstTickPastFiveSecondsAndASecondTapChangesNothing)
{
    showSpoken();
    media().setRecordingSource(tone(0.2));
    driver().tap(spoken->recordButton());
    driver().settle();
    // Kept to show after the second tap that the screen still has this recorder and has not begun
    // another.
    auto recorder = spoken->audioRecorder();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->settings().sampleRate, 44100);
    EXPECT_EQ(recorder->settings().channels, 1);
    EXPECT_EQ(imageOf(spoken->recordAudioProgress()), "yc_prepareTest_record_selected");
    driver().advance(2.5);
    // Half of the five seconds gives 0.5. The tolerance of 0.011 stands for 0.055 seconds, because
    // the ring moves in ticks and may lag the clock a little.
    EXPECT_NEAR(spoken->recordAudioProgress().progress(), 0.5, 0.011);
    // Tapped in the middle of a recording: neither the recorder nor its running state may change.
    driver().tap(spoken->recordButton());
    driver().settle();
    EXPECT_EQ(spoken->audioRecorder(), recorder);
    EXPECT_TRUE(recorder->isRecording());
    // The clock now stands at 2.5 + 2.5 = 5 seconds exactly, which is not yet past the limit, so
    // the recorder still runs. The 0.06 further on reaches the tick that stops it.
    driver().advance(2.5);
    EXPECT_TRUE(recorder->isRecording());
    driver().advance(0.06);
    EXPECT_FALSE(recorder->isRecording());
    // The last tick comes after five seconds and the progress is not cut at 1, so a stop at 5.05
    // seconds, for example, would leave 1.01.
    EXPECT_GT(spoken->recordAudioProgress().progress(), 1.0f);
}

TEST_F(DeviceChecksTest, AMissingPromptPlaysTheRecordingAtOnce)
{
    showSpoken();
    // Refused before the recording, since the prompt is opened as soon as the verdict is known.
    media().refuseOpening(promptPath("normal.mp3"));
    recordWith(tone(0.2));
    EXPECT_EQ(spoken->remindLabel().text(), "声音正常");
    EXPECT_TRUE(spoken->confirmBtn().isEnabled());
    // With no prompt speaking, nothing holds the record button back, unlike in the case where the
    // prompt plays.
    EXPECT_TRUE(spoken->recordButton().isEnabled());
    ASSERT_TRUE(spoken->audioPlayer());
    EXPECT_TRUE(spoken->audioPlayer()->isPlaying());
}

TEST_F(DeviceChecksTest, ARefusedPermissionShowsItsAlertAndNothingRecords)
{
    // The answer is set before the tap, which is when the refusal shows.
    media::MediaDevices::current()->audioSession().hardwareSetPermissionAnswer(false);
    showSpoken();
    driver().tap(spoken->recordButton());
    driver().settle();
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->title(), "提示");
    EXPECT_EQ(driver().topAlert()->message(), YCSpokenViewController::kNoMicrophoneMessage);
    EXPECT_FALSE(spoken->audioRecorder());
    driver().pressAlertButton(0);
    driver().settle();

    // Called directly because the confirm button is off without a verdict. Confirming without the
    // permission brings an alert again and must not push the player, so the check stays on top.
    spoken->confirmAction();
    driver().settle();
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topController(), spoken.get());
}

TEST_F(DeviceChecksTest, ConfirmingWhileRecordingStopsEverySoundAndPushesThePlayer)
{
    showSpoken();
    media().setRecordingSource(tone(0.2));
    // The recording is still under way when confirming comes: one second of five has passed and no
    // verdict exists.
    driver().tap(spoken->recordButton());
    driver().advance(1);
    // Held here so that its state can still be asked after the screen has given way to the player.
    auto recorder = spoken->audioRecorder();
    spoken->confirmAction();
    // One turn of the loop pushes the player; with no paper here it is refused and leaves once its worker
    // has read the folder, which a full settle may already see.
    fnd::RunLoop::main()->runOnce();
    EXPECT_FALSE(recorder->isRecording());
    auto* player = dynamic_cast<YCListeningTestViewController*>(driver().topController());
    ASSERT_NE(player, nullptr);
    // This check was given no homework id, and the player receives the text "(null)" in its place.
    EXPECT_EQ(player->otherHomeworkId(), "(null)");
    driver().advance(2);
    // The condition is never met, so this simply waits out its limit and gives work still in
    // flight a chance to report. A verdict, prompt or playback arriving now would show in the
    // checks below.
    driver().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(spoken->volumeStr(), "");
    EXPECT_FALSE(spoken->remindAudio());
    EXPECT_FALSE(spoken->audioPlayer());
}

TEST_F(DeviceChecksTest, TheEarphoneSampleRingFollowsThePlaybackAndReturnsToNought)
{
    // The id "77" is looked for again at the end, where the player must have received it.
    auto check = std::make_shared<YCListeningViewController>("77");
    driver().showInNavigation(check);
    driver().settle();
    EXPECT_EQ(imageOf(check->playAudioProgress()), "yc_prepareTest_playrecord_selected");
    driver().tap(check->playButton());
    driver().settle();
    ASSERT_TRUE(check->audioPlayer());
    EXPECT_EQ(check->audioPlayer()->path(),
              (fnd::StorageFolders::resourceRoot() / YCListeningViewController::kSampleFile).string());
    // Taken from the player because the expected ring values are fractions of the sample's real
    // length.
    const double duration = check->audioPlayer()->duration();
    ASSERT_GT(duration, 0.5);
    EXPECT_EQ(imageOf(check->playAudioProgress()), "yc_prepareTest_stoprecord");
    driver().advance(0.5);
    // Half a second into the sample; the tolerance is 51 milliseconds of playback. For a ten
    // second sample this would be 0.05 give or take 0.0051.
    EXPECT_NEAR(check->playAudioProgress().progress(), 0.5 / duration, 0.051 / duration);
    driver().tap(check->playButton()); // playing: nothing changes
    driver().advance(0.5);
    // The ring has gone on from 0.5 to 1.0 seconds; a restart by the second tap would have left it
    // near 0.5 again.
    EXPECT_NEAR(check->playAudioProgress().progress(), 1.0 / duration, 0.051 / duration);
    // One second has already played, so a further full length is sure to pass the end.
    driver().advance(duration);
    EXPECT_FALSE(check->audioPlayer()->isPlaying());
    EXPECT_EQ(check->playAudioProgress().progress(), 0.0f);
    // After a playback the ring shows another image than the one it had before the first tap.
    EXPECT_EQ(imageOf(check->playAudioProgress()), "yc_prepareTest_play");

    // Earphones taken out while the sample plays stop it.
    auto& session = media::MediaDevices::current()->audioSession();
    // Connected first, so that the later call is a real change from plugged in to taken out.
    session.hardwareSetHeadphonesConnected(true);
    driver().tap(check->playButton());
    driver().advance(0.3);
    session.hardwareSetHeadphonesConnected(false);
    driver().settle();
    // Only 0.3 seconds had played of a sample longer than 0.5, so the stop comes from the
    // earphones and not from the sample's end.
    EXPECT_FALSE(check->audioPlayer()->isPlaying());
    EXPECT_EQ(check->playAudioProgress().progress(), 0.0f);

    // Pressed without a settle: the player, having no paper, leaves once its worker has read the folder.
    check->confirmBtn().sendActions(ui::TouchUpInside);
    auto* player = dynamic_cast<YCListeningTestViewController*>(driver().topController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->otherHomeworkId(), "77");
    driver().settle();
    EXPECT_TRUE(missingPictures().empty());
}

// The microphone check or the earphone check shown on the environment's device, the device model stored as the
// application does at launch.
void showCheck(testsupport::ScreenEnvironment& env, bool microphone, bool tablet)
{
    // The model is stored before the check is made, so that its construction and layout both
    // happen under it.
    MPUtils::storeDeviceModel(tablet);
    std::shared_ptr<ui::ViewController> check;
    if (microphone)
        check = std::make_shared<YCSpokenViewController>();
    else
        check = std::make_shared<YCListeningViewController>("77");
    env.driver().showInNavigation(check);
    env.driver().settle();
}

// Where a check's texts stand, in the window: on a phone the screen less 10 points either side, on a tablet a
// centred column of a readable width; the description keeps the screen's type.
TEST(DeviceChecksLayoutTest, ATabletsChecksSetTheirTextsInACentredColumn)
{
    // What a case expects in window points. The phone's width is 320 less 10 on each side, 300;
    // the tablet's column of 580 is centred in 768, which leaves (768 - 580) / 2 = 94 on the left.
    struct Case {
        ui::Device device;
        double left, width, descriptionType;
    };
    for (const Case& c :
         {Case{ui::Device::phone320x568(), 10, 300, 15}, Case{ui::Device::tablet768x1024(), 94, 580, 17}}) {
        // The screen's width and the kind of check are added to a failure's message, since the
        // same lines run for four combinations.
        SCOPED_TRACE(c.device.screenSize().width);
        testsupport::ScreenEnvironment::Options options;
        options.device = c.device;
        for (bool microphone : {true, false}) {
            SCOPED_TRACE(microphone ? "microphone" : "earphone");
            // Each combination gets its own environment, so no screen or window of the one before
            // is left in it.
            testsupport::ScreenEnvironment env(options);
            showCheck(env, microphone, c.device.isTablet());
            // Names are matched exactly, and the two checks spell theirs differently: "hello_lab"
            // on one, "hello_Lab" on the other.
            const std::vector<std::string> names = microphone
                ? std::vector<std::string>{"discriptionLabel", "hello_lab", "hi_lab", "remindLabel", "earphoneLabel"}
                : std::vector<std::string>{"discriptionLabel", "listenTextLab", "hello_Lab", "hi_lab"};
            for (const std::string& name : names) {
                ui::View* label = env.driver().findByName(name);
                ASSERT_NE(label, nullptr) << name;
                // A null target converts to the window, which makes labels comparable whatever
                // containers they sit in.
                const ui::Rect frame = label->convertRectTo(label->bounds(), nullptr);
                EXPECT_EQ(frame.minX(), c.left) << name;
                EXPECT_EQ(frame.width(), c.width) << name;
            }
            auto* description = dynamic_cast<ui::Label*>(env.driver().findByName("discriptionLabel"));
            ASSERT_NE(description, nullptr);
            EXPECT_EQ(description->font().size, c.descriptionType);
        }
    }
}

// A tablet's check uses its height: the parts spread down past the screen's middle, none over another, and
// "开始考试" is a tablet-sized button in the tablet's type above the foot; a phone keeps its 200 by 40 button.
TEST(DeviceChecksLayoutTest, ATabletsChecksSpreadDownTheScreenToATabletSizedButton)
{
    // The confirm button's exact size and the least size of its type for each device.
    struct Case {
        ui::Device device;
        ui::Size button;
        double buttonType;
    };
    for (const Case& c :
         {Case{ui::Device::phone320x568(), {200, 40}, 15}, Case{ui::Device::tablet768x1024(), {400, 60}, 22}}) {
        SCOPED_TRACE(c.device.screenSize().width);
        testsupport::ScreenEnvironment::Options options;
        options.device = c.device;
        for (bool microphone : {true, false}) {
            SCOPED_TRACE(microphone ? "microphone" : "earphone");
            testsupport::ScreenEnvironment env(options);
            showCheck(env, microphone, c.device.isTablet());
            const double height = c.device.screenSize().height;
            auto* confirm = dynamic_cast<ui::Button*>(env.driver().findByName("confirmBtn"));
            ASSERT_NE(confirm, nullptr);
            const ui::Rect button = confirm->convertRectTo(confirm->bounds(), nullptr);
            EXPECT_EQ(button.size, c.button);
            EXPECT_GE(confirm->titleLabel().font().size, c.buttonType);
            // At least 40 points stay free below the button: its lower edge may reach 528 on the
            // phone and 984 on the tablet.
            EXPECT_LE(button.maxY(), height - 40) << "above the foot";
            // The order matters: the names run from the top of the screen down, and the loop
            // compares each part with the one listed before it.
            const std::vector<std::string> names = microphone
                ? std::vector<std::string>{"discriptionLabel", "recordLab", "hello_lab", "hi_lab", "recordButton",
                                           "remindLabel", "earphoneLabel"}
                : std::vector<std::string>{"discriptionLabel", "listenTextLab", "hello_Lab", "hi_lab", "playAudioButton"};
            // previousBottom starts at 0, so the first part must merely lie within the screen's
            // top edge. After that each part has to begin at or below the bottom of its
            // predecessor; touching is allowed, overlapping is not.
            double previousBottom = 0, lowest = 0;
            for (const std::string& name : names) {
                ui::View* part = env.driver().findByName(name);
                ASSERT_NE(part, nullptr) << name;
                const ui::Rect frame = part->convertRectTo(part->bounds(), nullptr);
                EXPECT_GE(frame.minY(), previousBottom) << name << " under the part before it";
                previousBottom = frame.maxY();
                lowest = std::max(lowest, frame.maxY());
            }
            EXPECT_LT(lowest, button.minY()) << "the button below everything";
            // On the 1024 point tablet the last part must end below 512. The phone has no such
            // demand, as its parts fill the small screen anyway.
            if (c.device.isTablet()) EXPECT_GT(lowest, height / 2) << "the check uses the tablet's height";
            // The greeting is looked up under the spelling of the check shown; its type must be at
            // least 22 on a tablet and 15 on a phone.
            if (auto* label = dynamic_cast<ui::Label*>(env.driver().findByName(microphone ? "hello_lab" : "hello_Lab")))
                EXPECT_GE(label->font().size, c.device.isTablet() ? 22 : 15);
        }
    }
    // The last case stored the tablet's model, so the phone's is put back for whatever runs next
    // in this process.
    MPUtils::storeDeviceModel(false);
}

}  // namespace device_checks_test
