/*
 * Turns the signal verdicts and scores into one status code and a feedback text. The score line
 * comes first, then a band remark if the signal was good enough, then the signal remarks. Each
 * later step may overwrite the code, so the order of the checks sets which problem is reported.
 */
#include "engines/assessment/feedback/Diagnosis.h"

#include <cstdio>

namespace assess {
namespace {

// A provisional code, which the remarks may replace: a fluency verdict of 2 alone keeps 3, while a
// verdict of 1 ends as -3.
int16_t initialCode(const SignalVerdicts& v) {
    if (v.noise != 0) return 1;
    if (v.clipping != 0) return 2;
    if (v.fluency != 0) return 3;
    return 0;
}

}  // namespace

Diagnosis Diagnosis::make(int32_t sentenceScore, int32_t feedbackScore, const std::string& worstWord,
                          const std::string& missedText, const SignalVerdicts& verdicts) {
    Diagnosis d;
    d.code_ = initialCode(verdicts);
    char head[64];
    std::snprintf(head, sizeof head, " The score is: %f.  ", sentenceScore / 1024.0);
    d.text_ = head;
    if (verdicts.noise == 0 && verdicts.clipping == 0 && verdicts.weak == 0)
        d.appendScoreBand(feedbackScore, worstWord, missedText, verdicts.fluency);
    d.appendRemarks(verdicts);
    if (d.text_.size() > kMaxText) d.text_.resize(kMaxText);
    return d;
}

// In Q10, 92160 is 90 points and 59393 is just above 58.
void Diagnosis::appendScoreBand(int32_t feedbackScore, const std::string& worstWord,
                                const std::string& missedText, int fluency) {
    if (feedbackScore >= 92160) {
        text_ += "Very Good! ";
    } else if (feedbackScore >= 59393) {
        text_ += "Pay attention to ";
        text_ += "the word \"" + worstWord + "\"\n";
        if (fluency == 1) {
            text_ += " It seems not fluent enough.\n";
            code_ = -3;
        }
    } else if (!missedText.empty()) {
        text_ += "\n Actually, " + missedText + "\n";
    }
}

void Diagnosis::appendRemarks(const SignalVerdicts& v) {
    if (v.clipping != 0) {
        text_ += " Seems you are too close to the mic, or you puff into it\n";
        code_ = 2;
    }
    if (v.noise == 1) {
        text_ += " A little noisy seems. \n";
        code_ = 4;
    }
    if (v.weak == 1) {
        text_ += " Please speak louder. Can't hear you clear. \n";
        code_ = 1;
    }
    // Replaces codes such as 4 for slight noise, but the two severe verdicts below still override
    // it.
    if (v.fluency == 1 && code_ >= 0) code_ = -3;
    if (v.weak == 2) {
        text_ += " Can't hear you. Please speak or check Mic. \n";
        code_ = -1;
    }
    // Checked last, so strong noise wins over every other code.
    if (v.noise == 2) {
        text_ += " Seems Noisy. Speak louder or find a quiet place.\n";
        code_ = -4;
    }
}

}  // namespace assess
