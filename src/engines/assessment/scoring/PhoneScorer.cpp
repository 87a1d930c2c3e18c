/*
 * Turns frame distances and levels into phone scores, a feedback score and a missed-word message.
 * score drives the steps over one shared Values: summarise reduces each phone to one number, weigh
 * rescales it, flag marks held or quiet phones, and missedWords raises some of the marked ones.
 * The order matters, because flag compares the weighed numbers and the scores are taken after
 * missedWords has changed them.
 */
#include "engines/assessment/scoring/PhoneScorer.h"
#include "engines/EngineConsole.h"

#include "engines/assessment/AStatusCode.h"
#include "engines/assessment/numeric/FixedPoint.h"
#include "engines/assessment/scoring/FluencyJudge.h"
#include "engines/assessment/scoring/LiftedWords.h"
#include "engines/assessment/scoring/SentenceScorer.h"
#include "engines/assessment/scoring/TopMin.h"

#include <algorithm>
#include <cstdio>

namespace assess {
namespace {

// 0.1 in the Q20 level scale of the level check: a third of the step from the level floor to a
// quiet frame.
constexpr int64_t kClearlyQuieter = 104858;

struct Span {
    int32_t s;
    int32_t e;
};

// Takes a 1-based phone number and forces its span into 1..frames with s <= e, so even a phone
// beyond the end keeps one frame; frames must be at least 1.
Span phoneSpan(const MetaResult& meta, int32_t i, int32_t frames) {
    const MetaPhone& p = meta.phones[i - 1];
    const int32_t s = std::clamp(p.startFrame, 1, frames);
    return {s, std::clamp(p.endFrame, s, frames)};
}

}  // namespace

// The end is compared strictly, so a frame equal to a word's endFrame does not match that word; 0
// means that no word ends later.
int32_t PhoneScorer::FindWord(const MetaResult& meta, int32_t frame) {
    for (int32_t w = 0; w < meta.wordCount; ++w)
        if (meta.words[w].endFrame > frame) return w + 1;
    return 0;
}

int16_t PhoneScorer::summarise(const Input& in, Values& values) {
    const auto& R = in.alignment.referenceLevel;
    const auto& D = in.alignment.distance;
    const auto frames = static_cast<int32_t>(D.size()) - 1;
    for (int32_t i = 1; i <= in.meta.phoneCount; ++i) {
        const Span span = phoneSpan(in.meta, i, frames);
        int32_t rmax = -9999;
        for (int32_t f = span.s; f <= span.e; ++f) rmax = std::max(rmax, R[f]);
        const int64_t divisor = (static_cast<int64_t>(rmax) / 10 * 6 - 23488102) >> 4;
        std::vector<int32_t> weighted;
        for (int32_t f = span.s; f <= span.e; ++f) {
            // The ratio is in steps of 1/256: about 256 where the level reaches six tenths of the
            // phone's peak, which makes w 204 + 51 = 255. The lower clamp of 51 lets quiet frames
            // still count.
            const int64_t ratio = divisor == 0 ? 0 : ((static_cast<int64_t>(R[f]) - 23488102) * 16) / divisor;
            const int64_t w = std::clamp<int64_t>(ratio * 8 / 10 + 51, 51, 256);
            // Eight bits are dropped before the weight is applied, so a distance of 25600 at
            // weight 128 gives 100 * 128 = 12800, half of it.
            weighted.push_back(static_cast<int32_t>(((D[f] >> 3) / 32) * w));
        }
        const auto summary = TopMin::IntTopMin(weighted, 80);
        if (!summary) {
            engines::console("about 510\n");
            return kAStatusPhoneSummaryFailed;
        }
        values.v[i] = summary->summary;
    }
    return 0;
}

void PhoneScorer::weigh(const Input& in, Values& values) {
    const int32_t base = in.singleWord ? 16384 : 17203;
    const int32_t divisor = IntPow(base, in.alignment.bandShift, 14, 12);
    for (int32_t i = 1; i <= in.meta.phoneCount; ++i) {
        const float weight = in.meta.phones[i - 1].weight;
        // The 0.001 keeps a float just under a tenth from truncating one step down: 0.8 gives 8,
        // while 0.3 gives 3 and is raised to 5.
        int32_t factor = std::max(5, static_cast<int32_t>((weight + 0.001f) * 10));
        if (in.alignment.analysis) {
            const int32_t a = (*in.alignment.analysis)[i - 1];
            factor += weight < 0.3f && a > 3 ? 3 : a;
        }
        int64_t v = static_cast<int64_t>(values.v[i]) / 10 * factor / (divisor == 0 ? 1 : divisor);
        // Takes off 819 and divides by about 1.1: 18841 becomes 18022, then 16384. Results below
        // zero end as 0.
        v = ((v - 819) * 16384) / 18022;
        values.v[i] = static_cast<int32_t>(std::max<int64_t>(v, 0));
    }
}

void PhoneScorer::flag(const Input& in, Values& values) {
    const auto& A = in.alignment;
    const auto frames = static_cast<int32_t>(A.distance.size()) - 1;
    for (int32_t i = 1; i <= in.meta.phoneCount; ++i) {
        const Span span = phoneSpan(in.meta, i, frames);
        int32_t p = span.s;
        for (int32_t f = span.s; f <= span.e; ++f)
            if (A.referenceLevel[f] > A.referenceLevel[p]) p = f;
        int32_t lo = span.s, hi = span.e;
        // In longer spans held frames are counted only near the reference peak p: for 10..19 with
        // p = 13, q is 2 and the window is 11..15.
        if (span.e - span.s + 1 > 4) {
            const int32_t q = (span.e - span.s) / 4;
            lo = std::max(span.s, p - q);
            hi = std::min(span.e, p + q);
        }
        const int32_t n = std::max(1, hi - lo + 1);
        int32_t heldFrames = 0;
        for (int32_t f = lo; f <= hi; ++f) heldFrames += A.held[f];
        // h is the held share in Q20: 3 over 4 frames is 786432, and the test below needs more
        // than that.
        const int32_t h = static_cast<int32_t>((static_cast<int64_t>(heldFrames) << 20) / n);
        const int32_t u = span.e - span.s + 1;
        if (h > 786432) ++values.heldPhones;
        // A higher held share lowers the length needed: h = 700000 gives 14 - 2, so the span must
        // exceed 12 frames.
        bool flagged = (((u > 14 - (h >> 18)) && h > 681574) || h > 786432) && values.v[i] > 1638;
        flagged = flagged || (u > 11 && h > 943718);
        // The level test is skipped for a phone already flagged, and drop stays 0 unless the
        // learner's sum is below the reference's, so a phone at least as loud is not flagged here.
        if (!flagged) {
            int64_t sref = 0, slrn = 0;
            for (int32_t f = span.s; f <= span.e; ++f) {
                sref += A.referenceLevel[f] >> 8;
                slrn += A.learnerLevel[f] >> 8;
            }
            const int64_t drop = slrn < sref ? ((sref - slrn) / n) * 8 : 0;
            const int64_t level = (slrn / n) * 8;
            // A low level counts only where the learner is clearly quieter than the reference: a
            // phone the reference itself says quietly is not missed when the learner says it as
            // quietly (a recording scored against itself flags nothing).
            flagged = (drop > 576717 && level < 891290) || (drop > kClearlyQuieter && level < 817889);
        }
        values.flagged[i] = flagged ? 1 : 0;
    }
}

std::string PhoneScorer::missedWords(const Input& in, Values& values) {
    std::vector<int32_t> missed;
    for (int32_t i = 1; i <= in.meta.phoneCount; ++i) {
        if (!values.flagged[i]) continue;
        const int32_t w = FindWord(in.meta, in.meta.phones[i - 1].startFrame);
        if (w == 0) continue;
        const MetaWord& word = in.meta.words[w - 1];
        if (word.endFrame - word.startFrame + 1 <= 11 || !LiftedWords::NotSmallWord(word.text)) continue;
        values.v[i] += values.v[i] >> 2;
        // Only the last entry is compared, which avoids duplicates as long as phones come in word
        // order.
        if (missed.empty() || missed.back() != w) missed.push_back(w);
    }
    if (missed.empty()) return {};
    std::string text = "I did not hear you  say word \"";
    for (int32_t w : missed) text += std::string(in.meta.words[w - 1].text) + " ";
    text += "\"";
    if (text.size() > 1023) text.resize(1023);
    return text;
}

PhoneScorer::Scores PhoneScorer::score(const Input& in, SignalVerdicts& verdicts) {
    const int32_t P = in.meta.phoneCount;
    Values values{std::vector<int32_t>(static_cast<size_t>(P) + 1, 0), std::vector<uint8_t>(static_cast<size_t>(P) + 1, 0), 0};
    Scores out;
    out.status = summarise(in, values);
    if (out.status != 0) return out;
    weigh(in, values);
    flag(in, values);
    const int32_t c = std::clamp(P / 3, 2, 4);
    if (values.heldPhones >= c) verdicts.fluency = 2;
    out.missedText = missedWords(in, values);
    int32_t top = *std::max_element(values.v.begin() + 1, values.v.end()) + 327;
    out.feedback = TopMin::IntCalcScore(top >> 4, 0, 59392);
    out.phone.assign(values.v.size(), 0);
    // Runs before the replacements of out.feedback below, so the phone scores are computed with
    // its first value.
    for (int32_t i = 1; i <= P; ++i) out.phone[i] = TopMin::IntCalcScore((values.v[i] + 327) >> 4, 0, out.feedback);
    if (std::abs(std::abs(top - 163840) - 16384) < 10) out.feedback = 56320;
    if (verdicts.noise == 2 || verdicts.weak == 2) out.feedback = 51200;
    int32_t flaggedCount = 0;
    for (int32_t i = 1; i <= P; ++i) flaggedCount += values.flagged[i];
    // judge needs the finished phone scores, and finish runs last because it takes the verdicts
    // that judge may change.
    const bool uneven = FluencyJudge::judge({in.meta, in.alignment, in.learnerEnergy, in.loudFrames, flaggedCount, c, out.phone},
                                            verdicts);
    SentenceScorer::finish(in.meta, in.liftedPhones, uneven, verdicts, out);
    return out;
}

}  // namespace assess
