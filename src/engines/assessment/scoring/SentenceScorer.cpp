/*
 * Turns the phone scores into the feedback and sentence scores and picks the worst phone and word.
 * The order in finish matters: lifting changes phone scores, the worst phone is searched in the
 * result, and the caps come last so that they bound the final feedback and sentence. Scores are
 * Q10, 1024 to a point, in a vector whose slot 0 is unused.
 */
#include "engines/assessment/scoring/SentenceScorer.h"

#include <algorithm>

namespace assess {

void SentenceScorer::lift(const std::vector<int32_t>& liftedPhones, PhoneScorer::Scores& s) {
    const auto P = static_cast<int32_t>(s.phone.size()) - 1;
    std::vector<bool> isLifted(static_cast<size_t>(P) + 1, false);
    for (int32_t p : liftedPhones) isLifted[p + 1] = true;
    // With every phone lifted, low stays at 2^30: all phones become 102400, and finish then brings
    // feedback down to the worst phone.
    int32_t low = 1 << 30;
    for (int32_t i = 1; i <= P; ++i)
        if (!isLifted[i]) low = std::min(low, s.phone[i]);
    const int32_t raised = low + 1024 >= 102400 ? 102400 : low + 1024;
    for (int32_t i = 1; i <= P; ++i)
        if (isLifted[i] && s.phone[i] < low + 1024) s.phone[i] = raised;
    s.feedback = low;
}

int32_t SentenceScorer::meanOfLowest(const std::vector<int32_t>& phone, int32_t count) {
    std::vector<int32_t> sorted(phone.begin() + 1, phone.end());
    std::sort(sorted.begin(), sorted.end());
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += sorted[i];
    return count == 0 ? 0 : static_cast<int32_t>(sum / count);
}

void SentenceScorer::cap(int32_t limit, PhoneScorer::Scores& s) {
    s.feedback = std::min(s.feedback, limit);
    s.sentence = std::min(s.sentence, limit);
    s.phone[s.worstPhone] = limit;
}

void SentenceScorer::finish(const MetaResult& meta, const std::vector<int32_t>& liftedPhones, bool uneven,
                            const SignalVerdicts& v, PhoneScorer::Scores& s) {
    const int32_t P = meta.phoneCount;
    if (meta.wordCount > 1) lift(liftedPhones, s);
    s.worstPhone = static_cast<int32_t>(std::min_element(s.phone.begin() + 1, s.phone.end()) - s.phone.begin());
    s.worstWord = PhoneScorer::FindWord(meta, meta.phones[s.worstPhone - 1].startFrame);
    s.feedback = std::min(s.feedback, s.phone[s.worstPhone]);
    if (v.fluency == 1) s.feedback = std::min(s.feedback, 71680);
    if (v.fluency == 2 || v.noise == 1 || v.weak == 1) s.feedback = std::min(s.feedback, 81920);
    s.sentence = s.feedback;
    const bool clean = v.clipping == 0 && v.weak == 0 && v.noise == 0 && v.fluency != 1;
    if (uneven && clean && P >= 5) {
        // q - 1 lies in 1..3 and never exceeds P: 5 phones average the single lowest, 8 the two
        // lowest, 12 or more the three lowest.
        const int32_t q = P >= 8 ? std::min(P / 4 + 1, 4) : std::min(P / 3 + 1, 4);
        s.sentence = meanOfLowest(s.phone, q - 1);
    }
    // The limits fall from 78 to 73 to 69 points, so where several apply, the last and lowest
    // stays in the worst phone.
    if (v.fluency == 2) cap(79872, s);
    if (v.noise == 1 || v.weak == 1) cap(74752, s);
    if (v.fluency == 1) cap(70656, s);
}

}  // namespace assess
