/*
 * Turns a reference recording, a learner recording and a block of meta bytes into a filled result
 * record. run() calls five stages that can fail in a fixed order, and each leaves its output in
 * members that later stages read: parsed meta, samples, energies, features, then the alignment and
 * scores. A non-zero code from a stage ends the run with a record holding just that code. After
 * scoring succeeds, the diagnosis, the word table and the optional feedback recording are made
 * from those members. Sample vectors are one-based, with their length in element 0.
 */
#include "engines/assessment/AssessmentRun.h"
#include "engines/EngineConsole.h"

#include "engines/assessment/AStatusCode.h"
#include "engines/assessment/alignment/Alignment.h"
#include "engines/assessment/files/AssessmentPaths.h"
#include "engines/assessment/memory/BlockChain.h"
#include "engines/assessment/feedback/Diagnosis.h"
#include "engines/assessment/frontend/Endpointer.h"
#include "engines/assessment/alignment/FeatureProcessing.h"
#include "engines/assessment/feedback/FeedbackComposer.h"
#include "engines/assessment/feedback/FeedbackExcerpts.h"
#include "engines/assessment/scoring/LiftedWords.h"
#include "engines/assessment/frontend/MfccFrontEnd.h"
#include "engines/assessment/frontend/PeriodicityCheck.h"
#include "engines/assessment/frontend/SignalLevels.h"
#include "engines/assessment/files/WaveFile.h"
#include "engines/assessment/files/WaveVectors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace assess {
namespace {

constexpr int32_t kMaxMeta = 5000;
constexpr int32_t kMinLearnerSamples = 3000;
// 800 samples last 100 ms at the rate of 8000 that features() passes on.
constexpr int32_t kLeadIn = 800;

// Builds a fresh zeroed record, so nothing gathered by earlier stages reaches the caller beside
// the code.
AResult failure(int16_t code) {
    AResult r{};
    r.returnCode = code;
    return r;
}

// Cuts longer text to size - 1 characters and terminates it in either case. size must be at least
// 1, or size - 1 would wrap around.
void copyText(char* out, size_t size, const char* text) {
    const size_t n = strnlen(text, size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// The 200 and 80 are also what condition() passes to CalcIntEnergy_new_SP. Change them together,
// since the alignment takes features and energies of the same signals side by side.
IntMfccOutput* features(ConstIntVector x) { return MFCCInt_SP(x, 8000, 200, 80, 12, 3, 20, 0, 1, 0, 0); }

}  // namespace

AResult AssessmentRun::run() {
    for (auto stage : {&AssessmentRun::parseMeta, &AssessmentRun::loadRecordings, &AssessmentRun::condition,
                       &AssessmentRun::computeFeatures, &AssessmentRun::alignAndScore}) {
        if (const int16_t code = (this->*stage)(); code != 0) return failure(code);
    }
    diagnose();
    fillWords();
    if (args_.feedbackAudio) writeFeedback();
    return result_;
}

int16_t AssessmentRun::parseMeta() {
    if (!args_.meta) return kAStatusNoMeta;
    if (args_.metaLength > kMaxMeta) return kAStatusMetaTooLong;
    if (args_.metaLength <= 0 || chain_error()) return kAStatusMetaError;
    auto* copy = static_cast<uint8_t*>(chain_malloc(static_cast<size_t>(args_.metaLength)));
    if (!copy) return kAStatusMetaError;
    std::memcpy(copy, args_.meta, static_cast<size_t>(args_.metaLength));
    meta_ = ParseMeta_f(copy, args_.metaLength);
    chain_free(copy);
    // Later stages index the first and last phone and the last word without a check, so at least
    // one of each is demanded here.
    if (!meta_ || chain_error() || meta_->wordCount < 1 || meta_->phoneCount < 1) return kAStatusMetaError;
    singleWord_ = meta_->wordCount == 1;
    lifted_ = LiftedWords::phones(*meta_, args_.extraWords);
    return 0;
}

int16_t AssessmentRun::loadRecordings() {
    if (args_.referencePath.size() > AssessmentPaths::kMaxReferencePath) return kAStatusReferenceUnreadable;
    reference_ = WaveVectors::LoadWaveFileInt(args_.referencePath, 0);
    if (!reference_) return kAStatusReferenceUnreadable;
    const MetaPhone& first = meta_->phones[0];
    const MetaPhone& last = meta_->phones[meta_->phoneCount - 1];
    // The last phone must end inside the recording. Equality passes, because samples are numbered
    // from 1.
    if (IntVectorSize(reference_) < last.endSample) {
        engines::console(" == err 1st: %d, %d, last: %d %d\n", first.startSample, first.endSample, last.endSample,
                    IntVectorSize(reference_));
        return kAStatusReferenceTooShort;
    }
    const int32_t samples = IntVectorSize(reference_);
    for (int32_t i = 1; i <= samples; ++i) reference_[i] *= 32;
    if (args_.feedbackAudio) {  // only the feedback recording reads the reference as loaded
        // Taken after the scaling by 32 but before condition() filters and normalises reference_
        // in place.
        scaledReference_ = CopyIntVector(reference_);
        if (!scaledReference_) return kAStatusReferenceCopyAlloc;
    }
    learner_ = WaveVectors::LoadWaveFileInt(args_.learnerPath, 400);
    // The minimum of 3000 exceeds the lead-in of 800, so at least 2200 samples remain after the
    // cut in condition().
    if (!learner_ || IntVectorSize(learner_) < kMinLearnerSamples) return kAStatusLearnerUnreadable;
    return 0;
}

int16_t AssessmentRun::condition() {
    if (args_.leadInCut) {
        const int32_t n = IntVectorSize(learner_);
        const int32_t cut = std::min(n, kLeadIn);
        // Moves the 400 elements behind the last sample along with the samples, matching the 400
        // given to LoadWaveFileInt. With n = 3000, elements 801 to 3400 go to 1 to 2600 and the
        // length becomes 2200.
        std::copy(learner_ + 1 + cut, learner_ + 1 + n + 400, learner_ + 1);
        learner_[0] = n - cut;
    }
    // Counted before the mean removal and normalisation below change the levels. Exactly 800 such
    // samples still give 0.
    verdicts_.clipping = SignalLevels::countNearFullScale(learner_) > 800 ? 1 : 0;
    // Keeps the samples as they are after the cut but before filtering. The periodicity check in
    // computeFeatures() reads this copy together with offset_.
    loadedLearner_ = CopyIntVector(learner_);
    if (!loadedLearner_) return kAStatusAllocation;
    SignalLevels::removeMeanAndPreEmphasise(reference_);
    SignalLevels::removeMeanAndPreEmphasise(learner_);
    const Endpointer::Result ep = Endpointer::endpointingInt(learner_, meta_->wordCount);
    offset_ = ep.offset;
    verdicts_.weak = ep.weak;
    verdicts_.noise = ep.noise;
    if (const auto epPath = AssessmentPaths::endpointedPath(args_.learnerPath))
        WaveFile::SaveWaveFile(*epPath, WaveVectors::TransIntVectorToSPool(learner_));
    SignalLevels::normalise(reference_, SignalLevels::loudness(reference_));
    const int32_t level = SignalLevels::loudness(learner_);
    // A learner level below 1, as silence may give, is replaced by 2 so that normalise() is not
    // handed zero.
    SignalLevels::normalise(learner_, level < 1 ? 2 : level);
    referenceEnergy_ = SignalLevels::CalcIntEnergy_new_SP(reference_, 200, 80);
    learnerEnergy_ = SignalLevels::CalcIntEnergy_new_SP(learner_, 200, 80);
    if (!referenceEnergy_ || !learnerEnergy_) return kAStatusAllocation;
    const int32_t frames = IntVectorSize(learnerEnergy_);
    // Adds to the member's initial 0, so this stage must run just once per object. A frame at
    // exactly 9830 is not counted.
    for (int32_t f = 1; f <= frames; ++f) loudFrames_ += learnerEnergy_[f] > 9830 ? 1 : 0;
    return 0;
}

int16_t AssessmentRun::computeFeatures() {
    referenceFeatures_ = features(reference_);
    if (!referenceFeatures_) return kAStatusAllocation;
    learnerFeatures_ = features(learner_);
    if (!learnerFeatures_) return kAStatusAllocation;
    FeatureProcessing::Intperwordenergy(*referenceFeatures_->features, *meta_);
    const IntMatrixD& fl = *learnerFeatures_->features;
    // Runs only with more than 20 frames and no verdict set so far, so the assignment cannot clear
    // a noise verdict from the endpointer.
    if (fl.cols > 20 && verdicts_.weak == 0 && verdicts_.noise == 0 && verdicts_.clipping == 0)
        verdicts_.noise = PeriodicityCheck::noiseState(fl, loadedLearner_, offset_);
    // The normalised learner is read again only by the feedback recording; the other signals the
    // features came from are not read again: their room serves the alignment.
    if (args_.feedbackAudio) normalisedLearner_ = std::exchange(learner_, nullptr);
    // When feedback audio is wanted, learner_ is already null here because normalisedLearner_ has
    // taken over its block. Clearing each pointer prevents a later use of a freed vector.
    for (IntVector* used : {&reference_, &learner_, &loadedLearner_}) {
        FreeIntVector(*used);
        *used = nullptr;
    }
    return 0;
}

int16_t AssessmentRun::alignAndScore() {
    const int16_t aligned = Alignment::run({*referenceFeatures_->features, *learnerFeatures_->features, *meta_,
                                            referenceEnergy_, learnerEnergy_, args_.distanceMode, singleWord_,
                                            args_.referencePath},
                                           alignment_);
    if (aligned != 0) return aligned;
    // The scorer works from the alignment, the energies and the meta, so the features can be
    // released before it runs.
    FreeIntMfccOutput(referenceFeatures_);
    FreeIntMfccOutput(learnerFeatures_);
    referenceFeatures_ = learnerFeatures_ = nullptr;
    scores_ = PhoneScorer::score({*meta_, alignment_, learnerEnergy_, loudFrames_, lifted_, singleWord_}, verdicts_);
    return scores_.status;
}

void AssessmentRun::diagnose() {
    // worstWord counts from 1, and 0 means that no word was singled out, which gives an empty
    // text.
    const std::string worst = scores_.worstWord > 0 ? meta_->words[scores_.worstWord - 1].text : "";
    const Diagnosis d = Diagnosis::make(scores_.sentence, scores_.feedback, worst, scores_.missedText, verdicts_);
    result_.returnCode = d.code();
    // Scores carry 10 fractional bits: 81920 >> 10 gives 80 points.
    result_.sentenceScore = static_cast<int16_t>(scores_.sentence >> 10);
    result_.feedbackScore = static_cast<int16_t>(scores_.feedback >> 10);
    std::memcpy(result_.feedbackText, d.text().c_str(), d.text().size() + 1);
}

void AssessmentRun::writeFeedback() {
    // Falls back to the last word when no worst word exists. Both sample sources below are filled
    // only when feedbackAudio is set, so this method must not be called without it.
    const int32_t w = scores_.worstWord > 0 ? scores_.worstWord : meta_->wordCount;
    const MetaWord& word = meta_->words[w - 1];
    const SamplePool ref = FeedbackExcerpts::reference(scaledReference_, word);
    const SamplePool lrn = FeedbackExcerpts::learner(normalisedLearner_, alignment_, word);
    FeedbackComposer::FixCreateFeedback2(args_.promptFolder, args_.feedbackPath, scores_.feedback, scores_.sentence,
                              verdicts_, ref, lrn);
}

void AssessmentRun::fillWords() {
    const int32_t words = meta_->wordCount;
    result_.wordNum = static_cast<int16_t>(words);
    IntVector wordScores = CreateIntVector(words);
    for (int32_t w = 0; w < words; ++w) {
        const MetaWord& word = meta_->words[w];
        AResultWord& out = result_.words[w];
        copyText(out.wordText, sizeof out.wordText, word.text);
        // A word for which no phone matches keeps 100.
        int32_t lowest = 100;
        // A phone belongs to a word only if its frames lie wholly inside the word's. Phones past
        // kAResultMaxPhones are neither listed nor able to lower the word's score.
        for (int32_t p = 0; p < meta_->phoneCount && out.phoneCount < kAResultMaxPhones; ++p) {
            const MetaPhone& phone = meta_->phones[p];
            if (phone.startFrame < word.startFrame || phone.endFrame > word.endFrame) continue;
            const int32_t points = scores_.phone[p + 1] / 1024;
            copyText(out.phoneTexts[out.phoneCount], sizeof out.phoneTexts[0], phone.text);
            out.phoneScores[out.phoneCount++] = static_cast<int16_t>(points);
            lowest = std::min(lowest, points);
        }
        if (wordScores) wordScores[w + 1] = lowest;
    }
    int32_t* order = wordScores ? SortIntVector(wordScores) : nullptr;
    // If either allocation failed, wordOrder keeps the zeros of result_ and the run still
    // succeeds.
    for (int32_t w = 0; w < words && order; ++w) result_.wordOrder[w] = order[w];
    chain_free(order);
    FreeIntVector(wordScores);
}

}  // namespace assess
