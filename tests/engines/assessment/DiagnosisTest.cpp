/*
 * Checks the text and code that Diagnosis::make builds from a score, a feedback score, the worst
 * word, a missed-words sentence and the signal verdicts. Scores are in units of 1/1024 point, so
 * 92160 prints as 90.000000. A table compares both results exactly, spaces and newlines included,
 * and a last test pins the length at which the text is cut.
 */
#include "engines/assessment/feedback/Diagnosis.h"

#include <gtest/gtest.h>

namespace assess {
namespace diagnosis_test {

SignalVerdicts verdicts(int clipping, int weak, int noise, int fluency) { return {clipping, weak, noise, fluency}; }

TEST(Diagnosis, TextAndCodeFollowTheVerdicts) {
    const std::string score90 = " The score is: 90.000000.  ";
    struct Case {
        const char* name;
        int32_t feedback;
        std::string missed;
        SignalVerdicts v;
        int code;
        std::string text;
    };
    // In points, feedback 59392 is 58, 71680 is 70 and 51200 is 50. Code and text rank the
    // verdicts differently: weak and not fluent together give the fluency code -3, but only the
    // text about speaking louder.
    const Case cases[] = {
        {"very good", 92160, "", verdicts(0, 0, 0, 0), 0, score90 + "Very Good! "},
        {"worst word", 80000, "", verdicts(0, 0, 0, 0), 0, score90 + "Pay attention to the word \"CAT\"\n"},
        {"not fluent above 58", 71680, "", verdicts(0, 0, 0, 1), -3,
         score90 + "Pay attention to the word \"CAT\"\n It seems not fluent enough.\n"},
        {"not fluent at 58", 59392, "", verdicts(0, 0, 0, 1), -3, score90},
        {"low without missed words", 59392, "", verdicts(0, 0, 0, 0), 0, score90},
        {"low with missed words", 59392, "I did not hear you  say word \"CAT \"", verdicts(0, 0, 0, 0), 0,
         score90 + "\n Actually, I did not hear you  say word \"CAT \"\n"},
        {"mildly disfluent", 92160, "", verdicts(0, 0, 0, 2), 3, score90 + "Very Good! "},
        {"clipped and a little noisy", 92160, "", verdicts(1, 0, 1, 0), 4,
         score90 + " Seems you are too close to the mic, or you puff into it\n A little noisy seems. \n"},
        {"weak", 92160, "", verdicts(0, 1, 0, 0), 1, score90 + " Please speak louder. Can't hear you clear. \n"},
        {"nothing heard", 51200, "", verdicts(0, 2, 0, 0), -1, score90 + " Can't hear you. Please speak or check Mic. \n"},
        {"noisy", 51200, "", verdicts(0, 0, 2, 0), -4,
         score90 + " Seems Noisy. Speak louder or find a quiet place.\n"},
        {"weak and not fluent", 70000, "", verdicts(0, 1, 0, 1), -3,
         score90 + " Please speak louder. Can't hear you clear. \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The printed score stays at 92160 in every case, so a change in the wording comes from
        // the feedback score, the missed words or the verdicts.
        const Diagnosis d = Diagnosis::make(92160, c.feedback, "CAT", c.missed, c.v);
        EXPECT_EQ(d.code(), c.code);
        EXPECT_EQ(d.text(), c.text);
    }
}

TEST(Diagnosis, TextIsBoundedToTheRecordField) {
    // Feedback 0 lies in the low band, where the missed-words sentence is appended, so the 2000
    // characters do reach the text and must be cut.
    const Diagnosis d = Diagnosis::make(0, 0, "", std::string(2000, 'x'), verdicts(0, 0, 0, 0));
    EXPECT_EQ(d.text().size(), Diagnosis::kMaxText);
}

}  // namespace diagnosis_test
}  // namespace assess
