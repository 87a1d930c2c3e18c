/*
 * Walks tables of expected values through the static look-ups that tell what a practice step does:
 * which sound operations run, how the rings, feedback button, panel and score are shown, which
 * picture file is used, and how a mode is titled. A mode number and a step counted from 1 pick the
 * answer, so a table row pins down one cell of behaviour. The tests share a letter decoder and
 * some aliases but no changing state, so their order does not matter.
 */
#include "practice/ControlPictures.h"
#include "practice/DisplaySteps.h"
#include "practice/PracticeMode.h"
#include "practice/SoundSteps.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mode_steps_test {

using practice::ControlPictures;
using practice::DisplaySteps;
using practice::SoundSteps;
using Op = SoundSteps::Op;
using Look = ControlPictures::Look;

// Sound operations in short: n not running, y running, h score hidden, v score shown, p stop the
// player, r stop the recorder, 1 playing state, s start, f feedback state 0, x feedback button
// hidden, g feedback button shown idle, i feedback picture idle, d duration look-up, R end unless
// the record state is idle, c record cue, F end unless the feedback state is idle, b feedback.
std::vector<Op> ops(const std::string& letters)
{
    const std::map<char, Op> codes = {
        {'n', Op::NotRunning},   {'y', Op::Running},           {'h', Op::ScoreHidden},
        {'v', Op::ScoreShown},   {'p', Op::StopPlayer},        {'r', Op::StopRecorder},
        {'1', Op::PlayStateOne}, {'s', Op::Start},             {'f', Op::FeedbackStateZero},
        {'x', Op::HideFeedbackButton}, {'g', Op::ShowFeedbackIdle}, {'i', Op::FeedbackPictureIdle},
        {'d', Op::LookUpDuration}, {'R', Op::EndUnlessRecordIdle}, {'c', Op::RecordCue},
        {'F', Op::EndUnlessFeedbackIdle}, {'b', Op::Feedback}};
    std::vector<Op> out;
    // The order of the letters is kept, because operations are compared as sequences: "hpys"
    // becomes ScoreHidden, StopPlayer, Running, Start. A letter without a code makes at() throw,
    // so a slip in a table fails the test instead of being dropped.
    for (char c : letters) out.push_back(codes.at(c));
    return out;
}

TEST(SoundStepsTest, EveryModeFollowsItsTable)
{
    // The position in a row is the step less one, and the length of the row is the number of steps
    // in that mode: seven for -1, five for 0 and 1, four for 2, two for 3 and 7.
    const std::map<std::int64_t, std::vector<std::string>> table = {
        {-1, {"nhpr", "hrp1s", "hpfxdyRc", "nhprfg", "vpryFb", "nprfgv", "nprfi1sv"}},
        {0, {"nhpr", "hrp1s", "hpfyRc", "vpryFb", "nprfgv"}},
        {1, {"nhpr", "hrp1s", "hpfyRc", "vpryFb", "nhpr"}},
        {2, {"nhpr", "hrp1s", "hpfyRc", "vr"}},
        {3, {"nhprf", "hpys"}},
        {7, {"nhprf", "hpys"}},
    };
    for (const auto& [mode, steps] : table) {
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(SoundSteps::of(mode, static_cast<int>(i) + 1), ops(steps[i])) << "mode " << mode << " step " << i + 1;
        // Both ends are probed: for mode 2, with its four steps, steps 0 and 5 must give an empty
        // list, not the nearest step.
        EXPECT_TRUE(SoundSteps::of(mode, 0).empty());
        EXPECT_TRUE(SoundSteps::of(mode, static_cast<int>(steps.size()) + 1).empty());
    }
    // Step 1 exists in the modes above, so an empty list here can come only from the mode number.
    EXPECT_TRUE(SoundSteps::of(4, 1).empty());
}

struct PictureCase {
    Look look;
    bool tablet;
    std::int64_t mode;
    const char* name;
};

// Mode -1 can have tablet pictures of its own: PlayIdle on a tablet is PlayGray_iPad.png in mode 1
// but play_gray_start_ipad.png in mode -1, while the phone name is the same in both.
TEST(ControlPicturesTest, PhoneTabletAndListenSpeakApartNames)
{
    const PictureCase cases[] = {
        {Look::PlayIdle, false, 1, "play_gray_start.png"},
        {Look::PlayIdle, true, 1, "PlayGray_iPad.png"},
        {Look::PlayIdle, false, -1, "play_gray_start.png"},
        {Look::PlayIdle, true, -1, "play_gray_start_ipad.png"},
        {Look::PlayPlaying, true, 0, "Pauze_iPad.png"},
        {Look::PlayRecording, true, -1, "PauzeGreen_iPad.png"},
        {Look::RecordBlocked, false, 2, "record_blue_invalid.png"},
        {Look::RecordBlocked, true, 2, "Record_iPad.png"},
        {Look::RecordRecording, true, -1, "record_green_stop_ipad.png"},
        {Look::FeedbackPlaying, true, -1, "reply_blue_stop_ipad.png"},
        {Look::FeedbackPlaying, true, 0, "Feedback_iPad.png"},
        {Look::FeedbackInvalid, false, 1, "reply_gray_invalid.png"},
        {Look::PanelThreeBreak, true, 0, "ThreeBtnBGBreak_iPad.png"},
        {Look::PanelTwo, false, 2, "kuaisu_tuoyuan.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlPictures::name(c.look, c.tablet, c.mode), c.name) << static_cast<int>(c.look);
}

TEST(ControlPicturesTest, EveryLookExistsAmongTheApplicationPicturesOnBothDevices)
{
    const std::string folder = std::string(PARLORA_RESOURCES_DIR) + "/Pictures/";
    // Counts through the looks by number, so they must run from 0 without gaps and PanelTwo must
    // stay the last. A look added after it would not be checked.
    for (int look = 0; look <= static_cast<int>(Look::PanelTwo); ++look) {
        for (std::int64_t mode : {std::int64_t{-1}, std::int64_t{1}}) {
            for (bool tablet : {false, true}) {
                const std::string name = ControlPictures::name(static_cast<Look>(look), tablet, mode);
                EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
            }
        }
    }
}

TEST(DisplayStepsTest, RingsAndPicturesPerModeAndStep)
{
    using Ring = DisplaySteps::Ring;
    // Picks single cells, not whole modes. A Control pairs a ring state with an optional picture;
    // where the play ring is hidden, in modes 3 and 7, no picture is expected.
    const struct {
        std::int64_t mode;
        int step;
        DisplaySteps::Control play, record;
    } cases[] = {
        {-1, 1, {Ring::ShownStopped, Look::PlayIdle}, {Ring::ShownStopped, Look::RecordIdle}},
        {-1, 2, {Ring::Sweeps, Look::PlayPlaying}, {Ring::Stopped, Look::RecordIdle}},
        {-1, 3, {Ring::Stopped, Look::PlayIdle}, {Ring::Sweeps, Look::RecordRecording}},
        {-1, 7, {Ring::Sweeps, Look::PlayPlaying}, {Ring::ShownStopped, Look::RecordIdle}},
        {0, 2, {Ring::Sweeps, Look::PlayPlaying}, {Ring::Stopped, Look::RecordBlocked}},
        {0, 3, {Ring::Stopped, Look::PlayRecording}, {Ring::Sweeps, Look::RecordRecording}},
        {0, 5, {Ring::Stopped, Look::PlayIdle}, {Ring::Stopped, Look::RecordInvalid}},
        {1, 1, {Ring::ShownStopped, Look::PlayIdle}, {Ring::ShownStopped, Look::RecordInvalid}},
        {1, 4, {Ring::Stopped, Look::PlayPlaying}, {Ring::Stopped, Look::RecordBlocked}},
        {1, 5, {Ring::ShownStopped, Look::PlayIdle}, {Ring::ShownStopped, Look::RecordInvalid}},
        {2, 3, {Ring::Stopped, Look::PlayRecording}, {Ring::Sweeps, Look::RecordRecording}},
        {3, 1, {Ring::Hidden, std::nullopt}, {Ring::ShownStopped, Look::RecordIdle}},
        {7, 2, {Ring::Hidden, std::nullopt}, {Ring::Sweeps, Look::RecordRecording}},
    };
    for (const auto& c : cases) {
        const auto step = DisplaySteps::of(c.mode, c.step);
        // An unknown step has nothing worth comparing, so the test ends there instead of reporting
        // its fields too.
        ASSERT_TRUE(step.known) << c.mode << "/" << c.step;
        EXPECT_EQ(step.play, c.play) << "play ring, mode " << c.mode << " step " << c.step;
        EXPECT_EQ(step.record, c.record) << "record ring, mode " << c.mode << " step " << c.step;
    }
}

TEST(DisplayStepsTest, FeedbackPanelAndScorePerMode)
{
    using V = DisplaySteps::Visibility;
    using S = DisplaySteps::Score;
    using P = DisplaySteps::Panel;
    // P::Picture comes with a panel picture, the other panel values with none. Visibility and
    // picture of the feedback button are separate: step 6 of mode -1 leaves the visibility as it
    // is and still expects FeedbackIdle.
    const struct {
        std::int64_t mode;
        int step;
        V feedback;
        std::optional<Look> feedbackPicture;
        P panel;
        std::optional<Look> panelPicture;
        S score;
        bool feedbackStateZero;
    } cases[] = {
        {-1, 1, V::Hidden, std::nullopt, P::NoPicture, std::nullopt, S::Unchanged, true},
        {-1, 4, V::Shown, Look::FeedbackIdle, P::Unchanged, std::nullopt, S::Unchanged, true},
        {-1, 5, V::Shown, Look::FeedbackPlaying, P::Unchanged, std::nullopt, S::Unchanged, false},
        {-1, 6, V::Unchanged, Look::FeedbackIdle, P::Unchanged, std::nullopt, S::Shown, true},
        {0, 1, V::Shown, Look::FeedbackInvalid, P::Picture, Look::PanelThree, S::Hidden, true},
        {0, 4, V::Shown, Look::FeedbackPlaying, P::Picture, Look::PanelThree, S::Unchanged, true},
        {0, 5, V::Shown, Look::FeedbackIdle, P::Picture, Look::PanelThreeBreak, S::Unchanged, true},
        {1, 2, V::Shown, Look::FeedbackInvalid, P::Picture, Look::PanelThree, S::Shown, true},
        {1, 5, V::Shown, Look::FeedbackInvalid, P::Picture, Look::PanelThree, S::TextShownFaceHidden, true},
        {2, 1, V::Hidden, std::nullopt, P::Picture, Look::PanelTwo, S::Hidden, false},
        {2, 4, V::Hidden, std::nullopt, P::Picture, Look::PanelTwo, S::Unchanged, false},
        {3, 1, V::Hidden, std::nullopt, P::NoPicture, std::nullopt, S::Hidden, false},
        {7, 2, V::Unchanged, std::nullopt, P::Unchanged, std::nullopt, S::Unchanged, false},
    };
    for (const auto& c : cases) {
        const auto step = DisplaySteps::of(c.mode, c.step);
        const std::string where = "mode " + std::to_string(c.mode) + " step " + std::to_string(c.step);
        EXPECT_EQ(step.feedback, c.feedback) << where;
        EXPECT_EQ(step.feedbackPicture, c.feedbackPicture) << where;
        EXPECT_EQ(step.panel, c.panel) << where;
        EXPECT_EQ(step.panelPicture, c.panelPicture) << where;
        EXPECT_EQ(step.score, c.score) << where;
        EXPECT_EQ(step.feedbackStateZero, c.feedbackStateZero) << where;
    }
    // The flag belongs to the step, not to the mode: it is set in step 1 of mode 2 and off in step
    // 2.
    EXPECT_TRUE(DisplaySteps::of(2, 1).panelContentLeft);
    EXPECT_FALSE(DisplaySteps::of(2, 2).panelContentLeft);
    EXPECT_TRUE(DisplaySteps::of(3, 2).looksUpDuration);
    // The typed first pair fixes the element type and lets the rest be plain braces. Six pairs lie
    // one step outside their mode, such as 8 after seven steps or 0 before the first; 4/1 has an
    // ordinary step but an unlisted mode.
    for (auto [mode, step] : {std::pair{-1, 8}, {0, 6}, {1, 0}, {2, 5}, {3, 3}, {7, 0}, {4, 1}})
        EXPECT_FALSE(DisplaySteps::of(mode, step).known) << mode << "/" << step;
}

TEST(PracticeModeTest, TitlesManualModesAndUnknownStoredModes)
{
    const struct {
        std::int64_t stored, normalised;
        const char* title;
        bool manual;
    } cases[] = {{-1, -1, "听说分离", true}, {0, 0, "单句模式", true},  {1, 1, "智能模式", false},
                 {2, 2, "快速模式", false},  {3, 3, "背诵模式", false},  {4, 1, "智能模式", false},
                 {6, 1, "智能模式", false},  {7, 7, "通读模式", false},  {8, 1, "智能模式", false}};
    for (const auto& c : cases) {
        // Stored numbers without a mode of their own, here 4, 6 and 8, fall back to 1. Title and
        // manual flag are then asked for the normalised number, so a stored 4 shows the title of
        // mode 1 and is not manual.
        const auto mode = practice::mode::normalised(c.stored);
        EXPECT_EQ(mode, c.normalised) << c.stored;
        EXPECT_EQ(practice::mode::title(mode), c.title) << c.stored;
        EXPECT_EQ(practice::mode::isManual(mode), c.manual) << c.stored;
    }
}

}  // namespace mode_steps_test
