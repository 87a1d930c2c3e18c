/*
 * Chooses a series of prompt clips and recording excerpts from the scores and verdicts, loads the
 * clips from a pack and joins all pieces into one wave file. The scores also pick which of three
 * clip variants is used, so the wording varies between assessments but repeats for equal scores.
 */
#include "engines/assessment/feedback/FeedbackComposer.h"
#include "engines/EngineConsole.h"

#include "engines/assessment/files/PromptPack.h"
#include "engines/assessment/files/WaveFile.h"

#include <cstdio>

namespace assess {
namespace {

using Piece = FeedbackComposer::Piece;

constexpr Piece clip(int c) { return Piece{Piece::Clip, c}; }
constexpr Piece kRef{Piece::Reference, 0};
constexpr Piece kLrn{Piece::Learner, 0};
constexpr size_t kMaxPackPath = 499;

}  // namespace

// Signal problems come before score bands, so a poor recording gets no praise or comparison. In
// points, the bands start at 92, at 85 and above 70; a fluency verdict of 2 counts only below 71
// sentence points.
std::vector<Piece> FeedbackComposer::sequence(int32_t feedbackScore, int32_t sentenceScore,
                                              const SignalVerdicts& v) {
    if (v.noise == 2 || v.weak == 2) return {clip(1)};
    if (v.noise == 1) return {clip(9)};
    if (v.weak == 1) return {clip(7)};
    if (v.clipping != 0) return {clip(6)};
    if (v.fluency == 1 || (v.fluency == 2 && sentenceScore < 72704)) return {clip(5)};
    if (feedbackScore >= 94208) return {clip(8)};
    if (feedbackScore >= 87040) return {clip(4), kRef};
    if (feedbackScore > 71680 && sentenceScore > 81920) return {clip(4), clip(2), kRef};
    if (feedbackScore > 71680) return {clip(2), kRef};
    return {clip(3), kRef, clip(10), kLrn};
}

int FeedbackComposer::variant(int32_t feedbackScore, int32_t sentenceScore) {
    const int64_t sum = static_cast<int64_t>(feedbackScore) + sentenceScore;
    // Adding 3 before the second remainder keeps the result in 0..2 for negative sums: -4 gives
    // -1, then 2.
    return static_cast<int>(((sum % 3) + 3) % 3);
}

bool FeedbackComposer::FixCreateFeedback2(const std::string& promptFolder, const std::string& path,
                               int32_t feedbackScore, int32_t sentenceScore,
                               const SignalVerdicts& verdicts, const SamplePool& referenceExcerpt,
                               const SamplePool& learnerExcerpt) {
    const std::string packPath = promptFolder + PromptPack::kFileName;
    // An overlong path is treated just like a pack that cannot be opened.
    auto pack = packPath.size() <= kMaxPackPath ? PromptPack::open(packPath) : std::nullopt;
    if (!pack) {
        engines::console("can not find pac file %s\n", packPath.c_str());
        return false;
    }
    // Clip numbers restart in each variant, so the base moves them to the chosen variant's block.
    const int base = PromptPack::kClipsPerVariant * variant(feedbackScore, sentenceScore);
    std::vector<SamplePool> clips;
    std::vector<const SamplePool*> parts;
    // The parts point into this vector, so it must not reallocate while growing; four is the
    // length of the longest sequence.
    clips.reserve(4);
    for (const Piece& piece : sequence(feedbackScore, sentenceScore, verdicts)) {
        if (piece.kind == Piece::Reference) {
            parts.push_back(&referenceExcerpt);
        } else if (piece.kind == Piece::Learner) {
            parts.push_back(&learnerExcerpt);
        } else if (auto c = pack->ReadWavepac(base + piece.clip)) {
            clips.push_back(std::move(*c));
            parts.push_back(&clips.back());
        } else if (piece.clip == 10) {
            break;  // optional closing clip and the learner excerpt after it
        } else {
            return false;
        }
    }
    // Parts holds only pointers, so the clips and both excerpts must live until this call returns.
    return WaveFile::SaveWaveFile(path, parts);
}

}  // namespace assess
