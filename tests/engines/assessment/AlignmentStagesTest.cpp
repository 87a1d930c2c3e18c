/*
 * Checks single stages of the assessment on small inputs whose results can be worked out by hand.
 * The alignment tests build integer matrices with features() inside an open ChainScope and look at
 * the path or the distances computed from them. The analysis-file test goes through the disk:
 * analysisFile() writes a small binary file and AnalysisFile::read gets the path of the recording
 * it belongs to.
 */
#include "engines/assessment/files/AnalysisFile.h"
#include "engines/assessment/files/AssessmentPaths.h"
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/alignment/DpAligner.h"
#include "engines/assessment/feedback/FeedbackExcerpts.h"
#include "engines/assessment/frontend/FrameColumns.h"
#include "engines/assessment/alignment/FrameDistance.h"
#include "engines/assessment/alignment/SpanRefiner.h"
#include "core/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace assess {
namespace {

// 20 bands x frames of distinct Q28-sized features.
IntMatrixD* features(int frames, int seed) {
    // Values run from 2^28 to 2^28 + 28 * 2^23 = 503316480, which fits in int32. Neighbouring
    // frames differ by 13 modulo 29 in each band, so a column comes back only after 29 frames.
    IntMatrixD* m = CreateIntMatrixD(20, frames);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < frames; ++c) m->at(r, c) = (1 << 28) + ((r * 7 + c * 13 + seed) % 29) * (1 << 23);
    return m;
}

TEST(DpAligner, IdenticalFeaturesGiveTheDiagonal) {
    ChainScope scope;
    IntMatrixD* a = features(40, 0);
    IntDpResult* path = DpAligner::IntDp_Prune(*a, *a);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->length, 40);
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(path->referenceFrames[k], k + 1);
        EXPECT_EQ(path->learnerFrames[k], k + 1);
    }
    const auto search = DpAligner::IntDpSearchPrune(*a, *a);
    // The moves lie row by row, 40 to a row, so k * 40 + k is a cell of the diagonal, e.g. 82 for
    // k = 2.
    for (int k = 1; k < 40; ++k) EXPECT_EQ(search.moves[k * 40 + k], 4);
}

TEST(DpAligner, LongerLearnerPathEndsInTheLastCells) {
    ChainScope scope;
    IntMatrixD* ref = features(30, 0);
    IntMatrixD* lrn = CreateIntMatrixD(20, 45);
    // The integer division gives reference frames 0, 0, 1, 2, 2, 3 and so on, two for every three
    // learner frames; c = 44 gives 88 / 3 = 29, the last one.
    for (int c = 0; c < 45; ++c)
        for (int r = 0; r < 20; ++r) lrn->at(r, c) = ref->at(r, c * 2 / 3);  // the same, slower
    IntDpResult* path = DpAligner::IntDp_Prune(*ref, *lrn);
    ASSERT_NE(path, nullptr);
    EXPECT_GE(path->length, 30);
    EXPECT_EQ(path->referenceFrames[path->length - 1], 30);
    EXPECT_EQ(path->learnerFrames[path->length - 1], 45);
    for (int k = 1; k < path->length; ++k) {
        EXPECT_LE(path->referenceFrames[k - 1], path->referenceFrames[k]);
        EXPECT_LE(path->learnerFrames[k - 1], path->learnerFrames[k]);
    }
}

TEST(SpanRefiner, MovesOffQuietEdgesButKeepsTwoFrames) {
    std::vector<int32_t> level(21, SpanRefiner::kQuiet + 1);
    // A level equal to kQuiet counts as quiet and kQuiet + 1 does not: start passes 3, 4 and 5 to
    // reach 6, and end steps from 12 to 11.
    for (int f : {3, 4, 5, 12}) level[f] = SpanRefiner::kQuiet;
    int32_t start = 3, end = 12;
    SpanRefiner::refineSpan(start, end, level);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 11);
    std::vector<int32_t> silent(21, 0);
    start = 5;
    end = 7;
    SpanRefiner::refineSpan(start, end, silent);
    EXPECT_EQ(start, 6);  // start moves only while start <= end - 2 ...
    EXPECT_EQ(end, 7);    // ... and the end only while end - 2 >= start: two frames remain
}

TEST(AssessmentPaths, FeedbackAndEndpointedNames) {
    EXPECT_EQ(AssessmentPaths::feedbackPath("/tmp/rec/a.wav"), "/tmp/rec/feedback.wav");
    EXPECT_EQ(AssessmentPaths::feedbackPath("rec\\a.wav"), "rec\\feedback.wav");
    EXPECT_EQ(AssessmentPaths::feedbackPath("a.wav"), "feedback.wav");  // the working folder
    EXPECT_EQ(AssessmentPaths::feedbackPath("/a.wav"), "feedback.wav");
    // 199 characters pass and 200 fail; the whole learner path is measured, as "/tmp/" plus 195
    // also makes 200.
    EXPECT_EQ(AssessmentPaths::feedbackPath(std::string(199, 'x')), "feedback.wav");
    EXPECT_FALSE(AssessmentPaths::feedbackPath(std::string(200, 'x')));
    EXPECT_FALSE(AssessmentPaths::feedbackPath("/tmp/" + std::string(195, 'x')));
    EXPECT_EQ(AssessmentPaths::endpointedPath("/tmp/rec/a.wav"), "/tmp/rec/a_ep.wav");
    EXPECT_EQ(AssessmentPaths::endpointedPath("/tmp/rec/take.1.wave"), "/tmp/rec/take.1_ep.wav");
    EXPECT_EQ(AssessmentPaths::endpointedPath("/tmp/rec.d/noext"), "/tmp/rec.d/noext_ep.wav");
    EXPECT_EQ(AssessmentPaths::endpointedPath("/tmp/.hidden"), "/tmp/.hidden_ep.wav");
    // The learner path has 199 characters, but its endpointed name would have 5 + 190 + 7 = 202.
    EXPECT_FALSE(AssessmentPaths::endpointedPath("/tmp/" + std::string(190, 'x') + ".wav"));
}

// Writes folder/name.wav.log2 holding `values`; returns the path of the recording it belongs to.
std::string analysisFile(const TempDir& folder, const std::string& name, const std::vector<int16_t>& values) {
    const std::string ref = folder.file(name + ".wav");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(ref + ".log2", std::ios::binary)
        .write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(2 * values.size()));
    return ref;
}

TEST(AnalysisFile, ValuesAreUsedOnlyWhenTheCountMatches) {
    const TempDir dir;
    // Count, two unused values, then three groups of P values; the middle group is used.
    const std::vector<int16_t> plain = {3, 0, 0, 9, 9, 9, 1, 2, 3, 8, 8, 8};
    EXPECT_EQ(AnalysisFile::read(analysisFile(dir, "plain", plain), 3), (std::vector<int16_t>{1, 2, 3}));
    std::vector<int16_t> marked = plain;
    marked[0] = 3 + 16384;
    EXPECT_EQ(AnalysisFile::read(analysisFile(dir, "marked", marked), 3), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_FALSE(AnalysisFile::read(analysisFile(dir, "plain", plain), 4));
    EXPECT_FALSE(AnalysisFile::read(analysisFile(dir, "missing-none", {}) + "x", 3));
    std::vector<int16_t> many(3 * 140 + 3, 1);
    many[0] = 140;
    EXPECT_FALSE(AnalysisFile::read(analysisFile(dir, "many", many), 140));  // beyond the 400-value buffer
    // With P = 2 the middle group starts at index 3 + 2 = 5; the file ends after that one value,
    // and the missing one reads as 0.
    const std::vector<int16_t> shortFile = {2, 0, 0, 9, 9, 5};
    EXPECT_EQ(AnalysisFile::read(analysisFile(dir, "short", shortFile), 2), (std::vector<int16_t>{5, 0}));
}

TEST(FeedbackExcerpts, FindIndexTakesTheMiddlePosition) {
    AlignmentResult a;
    a.pathReference = {1, 2, 2, 2, 3, 5};
    // Reference frame 2 is at positions 1 to 3, so the middle is 2; a frame the path does not
    // hold, such as 4, gives -1.
    EXPECT_EQ(FeedbackExcerpts::FindIndex(a, 2, -1), 2);
    EXPECT_EQ(FeedbackExcerpts::FindIndex(a, 3, -1), 4);
    EXPECT_EQ(FeedbackExcerpts::FindIndex(a, 4, -1), -1);
}

}  // namespace
}  // namespace assess

namespace assess {
namespace {

TEST(FrameColumns, DistanceEqualsDif0DP) {
    ChainScope scope;
    IntMatrixD* a = features(12, 3);
    IntMatrixD* b = features(9, 11);
    // Band 5 shifts from -2^28 at frame 0 to +2^28 at frame 8; features start at 2^28, so no value
    // drops below zero.
    for (int c = 0; c < 9; ++c) b->at(5, c) += (c - 4) * (1 << 26);  // levels differ per frame
    const FrameColumns fa(*a), fb(*b);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 9; ++j) ASSERT_EQ(FrameColumns::distance(fa, i, fb, j), Dif0_DP(a, i, b, j)) << i << "," << j;
}

}  // namespace
}  // namespace assess
