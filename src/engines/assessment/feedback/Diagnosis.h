#pragma once

#include "engines/assessment/scoring/SignalVerdicts.h"

#include <cstdint>
#include <string>

namespace assess {

// The final status code and the English feedback text of one assessment.
class Diagnosis {
public:
    static constexpr size_t kMaxText = 999;

    // Scores are Q10 (1024 is one point). missedText is empty when no word was missed.
    static Diagnosis make(int32_t sentenceScore, int32_t feedbackScore, const std::string& worstWord,
                          const std::string& missedText, const SignalVerdicts& verdicts);

    int16_t code() const { return code_; }
    const std::string& text() const { return text_; }

private:
    void appendScoreBand(int32_t feedbackScore, const std::string& worstWord,
                         const std::string& missedText, int fluency);
    void appendRemarks(const SignalVerdicts& v);

    int16_t code_ = 0;
    std::string text_;
};

}  // namespace assess
