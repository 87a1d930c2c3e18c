/*
 * Checks the choice of spoken feedback and the wave file assembled from it.
 * FeedbackComposer::sequence maps scores and verdicts to an ordered list of clips and excerpts,
 * variant picks one of three recordings of the clips, and FixCreateFeedback2 reads the clips from
 * a prompt pack and writes the joined samples. The file tests use clips and excerpts of constant,
 * distinct values, so the output shows which pieces were used and in what order.
 */
#include "engines/assessment/feedback/FeedbackComposer.h"
#include "engines/assessment/files/PromptPack.h"
#include "engines/assessment/files/WaveFile.h"
#include "core/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace assess {
namespace feedback_composer_test {

SignalVerdicts verdicts(int clipping, int weak, int noise, int fluency) { return {clipping, weak, noise, fluency}; }

using Piece = FeedbackComposer::Piece;
constexpr Piece clip(int c) { return Piece{Piece::Clip, c}; }
constexpr Piece kRef{Piece::Reference, 0};
constexpr Piece kLrn{Piece::Learner, 0};

TEST(FeedbackComposer, SequenceFirstMatchingRuleWins) {
    struct Case {
        const char* name;
        int32_t feedback;
        int32_t sentence;
        SignalVerdicts v;
        std::vector<Piece> pieces;
    };
    // Scores are in 1/1024 point: 94208 is 92, 87040 is 85, 81920 is 80, 72704 is 71 and 71680 is
    // 70. Rows sit on both sides of a limit where they can: 94208 earns clip 8 alone, 94207 gets
    // clip 4 and the reference. The limits at 92 and 71 include the score itself, while those at
    // 70 and 80 must be exceeded. The first rows set several verdicts at once to fix their
    // precedence over each other and over perfect scores.
    const Case cases[] = {
        {"noisy beats everything", 102400, 102400, verdicts(1, 1, 2, 1), {clip(1)}},
        {"nothing heard", 102400, 102400, verdicts(0, 2, 0, 0), {clip(1)}},
        {"a little noisy", 102400, 102400, verdicts(1, 1, 1, 0), {clip(9)}},
        {"weak", 102400, 102400, verdicts(1, 1, 0, 0), {clip(7)}},
        {"clipped", 102400, 102400, verdicts(1, 0, 0, 1), {clip(6)}},
        {"not fluent", 102400, 102400, verdicts(0, 0, 0, 1), {clip(5)}},
        {"disfluent and low", 102400, 72703, verdicts(0, 0, 0, 2), {clip(5)}},
        {"disfluent at 71", 102400, 72704, verdicts(0, 0, 0, 2), {clip(8)}},
        {"92 points", 94208, 0, verdicts(0, 0, 0, 0), {clip(8)}},
        {"just below 92", 94207, 0, verdicts(0, 0, 0, 0), {clip(4), kRef}},
        {"85 points", 87040, 0, verdicts(0, 0, 0, 0), {clip(4), kRef}},
        {"above 70 and sentence above 80", 87039, 81921, verdicts(0, 0, 0, 0), {clip(4), clip(2), kRef}},
        {"above 70", 87039, 81920, verdicts(0, 0, 0, 0), {clip(2), kRef}},
        {"70 points", 71680, 102400, verdicts(0, 0, 0, 0), {clip(3), kRef, clip(10), kLrn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeedbackComposer::sequence(c.feedback, c.sentence, c.v), c.pieces);
    }
    EXPECT_EQ(FeedbackComposer::variant(1, 1), 2);
    // The variant is the sum of both scores modulo 3; here 102400 % 3 = 1.
    EXPECT_EQ(FeedbackComposer::variant(51200, 51200), 102400 % 3);
}


class FeedbackComposerFiles : public ::testing::Test {
protected:
    void writePack(bool withClip10) {
        std::vector<SamplePool> clips(PromptPack::kClipCount);
        // Clip n holds ten samples of value n, and clip c of variant v has number 10 * v + c.
        // Without the flag, numbers 10, 20 and so on stay empty, which stands for an absent clip,
        // so the closing clip is lacking whichever variant is chosen.
        for (int n = 1; n <= PromptPack::kClipCount; ++n)
            if (withClip10 || n % 10 != 0) clips[n - 1].samples.assign(10, static_cast<int16_t>(n));
        ASSERT_TRUE(PromptPack::write(folder_ + PromptPack::kFileName, clips));
    }
    std::string out() const { return folder_ + "feedback.wav"; }
    const TempDir dir_;
    // Initialised from dir_, so it must stay declared after it.
    const std::string folder_ = dir_.path().string() + "/";
    const SamplePool ref_{std::vector<int16_t>(5, 500)};
    const SamplePool lrn_{std::vector<int16_t>(3, 700)};
};

std::vector<int16_t> joined(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(FeedbackComposerFiles, WritesClipsAndExcerptsOfOneVariantInOrder) {
    writePack(true);
    // Scores 0 and 71680: variant 71680 % 3 = 1, low band: clip 3, reference, clip 10, learner.
    ASSERT_TRUE(FeedbackComposer::FixCreateFeedback2(folder_, out(), 71680, 0, verdicts(0, 0, 0, 0), ref_, lrn_));
    const auto written = WaveFile::ReadWaveFile(out());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->samples, joined({std::vector<int16_t>(10, 13), ref_.samples, std::vector<int16_t>(10, 20),
                                        lrn_.samples}));
}

TEST_F(FeedbackComposerFiles, MissingClosingClipDropsItAndTheLearnerExcerpt) {
    writePack(false);
    ASSERT_TRUE(FeedbackComposer::FixCreateFeedback2(folder_, out(), 71680, 0, verdicts(0, 0, 0, 0), ref_, lrn_));
    // Clip 20 is absent here. The call still succeeds, but the learner excerpt is left out with
    // the clip that would introduce it.
    EXPECT_EQ(WaveFile::ReadWaveFile(out())->samples, joined({std::vector<int16_t>(10, 13), ref_.samples}));
}

TEST_F(FeedbackComposerFiles, NoPackOrMissingRequiredClipWritesNothing) {
    EXPECT_FALSE(FeedbackComposer::FixCreateFeedback2(folder_ + "none/", out(), 102400, 102400, verdicts(0, 0, 0, 0), ref_, lrn_));
    EXPECT_FALSE(std::filesystem::exists(out()));
    std::vector<SamplePool> clips(PromptPack::kClipCount);  // every clip absent
    ASSERT_TRUE(PromptPack::write(folder_ + PromptPack::kFileName, clips));
    // Perfect scores ask for clip 8 in variant 204800 % 3 = 2, that is number 28. It is the sole
    // piece and is empty, so the call must fail without leaving an output file.
    EXPECT_FALSE(FeedbackComposer::FixCreateFeedback2(folder_, out(), 102400, 102400, verdicts(0, 0, 0, 0), ref_, lrn_));
    EXPECT_FALSE(std::filesystem::exists(out()));
}

}  // namespace feedback_composer_test
}  // namespace assess
