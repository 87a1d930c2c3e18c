// The confidence answer, the score maps and the per-utterance record.
#include <gtest/gtest.h>

#include "engines/recogniser/asr/engine/ConfidenceMeasure.h"

namespace asr {
namespace confidence_measure_test {

// One real word or none gives -400 even with a computed score; two without a computed score give
// -200. A computed 50 comes back as 52, while 32767, the largest 16-bit value, stays as it is.
TEST(ConfidenceMeasure, AnswerDependsOnRealWordsAndTheComputedScore) {
  EXPECT_EQ(ConfidenceMeasure::GetConfidenceScore(0, false, 0), -400);
  EXPECT_EQ(ConfidenceMeasure::GetConfidenceScore(1, true, 50), -400);
  EXPECT_EQ(ConfidenceMeasure::GetConfidenceScore(2, false, 50), -200);
  EXPECT_EQ(ConfidenceMeasure::GetConfidenceScore(3, true, 50), 52);
  EXPECT_EQ(ConfidenceMeasure::GetConfidenceScore(2, true, 32767), 32767);
}

// Slots 0 to 999 exist and frame 1000 gets a null pointer, so callers must check it before
// writing. The pointer leads to the storage antiScore reads, and cm_init puts -32767 back.
TEST(ConfidenceMeasure, AntiModelSlotsStopAtOneThousandFrames) {
  ConfidenceMeasure cm;
  ASSERT_NE(cm.cm_antiscr(999), nullptr);
  EXPECT_EQ(*cm.cm_antiscr(999), -32767);
  EXPECT_EQ(cm.cm_antiscr(1000), nullptr);
  *cm.cm_antiscr(5) = -100;
  EXPECT_EQ(cm.antiScore(5), -100);
  cm.cm_init();
  EXPECT_EQ(cm.antiScore(5), -32767);
}

// The first call sets computed, and the second leaves score, accept and reject alone even though
// speechFrames has changed in between.
TEST(ConfidenceMeasure, ScoreIsComputedOncePerUtterance) {
  ConfidenceMeasure cm;
  std::int16_t score = 0;
  cm.cm_update_status(false, 0, score);
  EXPECT_EQ(cm.components[0], -32767);  // no speech frames
  EXPECT_EQ(cm.computed, 1);
  const auto accept = cm.accept;
  const auto reject = cm.reject;
  EXPECT_NE(reject, ConfidenceMeasure::kReject);  // a negative hypothesis ratio moves the reject model
  score = 7;
  cm.speechFrames = 10;
  cm.cm_update_status(false, 0, score);
  EXPECT_EQ(score, 7);
  EXPECT_EQ(cm.accept, accept);
  EXPECT_EQ(cm.reject, reject);
}

// The limit lies between 19 and 20. The last call shows that the component is worked out afresh:
// the -50 of the call before does not linger when the flag is false.
TEST(ConfidenceMeasure, NBestPenaltyOnlyWhenManyAlternatives) {
  ConfidenceMeasure cm;
  cm.speechFrames = 10;
  cm.foreground = 1000;
  cm.cm_calc_confidence(true, 19);
  EXPECT_EQ(cm.components[4], 0);
  cm.cm_calc_confidence(true, 20);
  EXPECT_EQ(cm.components[4], -50);
  cm.cm_calc_confidence(false, 25);
  EXPECT_EQ(cm.components[4], 0);
}

// Phones outside 1 to 42 have no group and give -1. In the table, group 0 passes the value through
// unchanged and group -1 gives 0 from both maps.
TEST(ConfidenceMeasure, ScoreMapsAndPhoneGroups) {
  EXPECT_EQ(ConfidenceMeasure::phone2group(0), -1);
  EXPECT_EQ(ConfidenceMeasure::phone2group(1), 1);
  EXPECT_EQ(ConfidenceMeasure::phone2group(6), 2);
  EXPECT_EQ(ConfidenceMeasure::phone2group(40), 2);
  EXPECT_EQ(ConfidenceMeasure::phone2group(42), 1);
  EXPECT_EQ(ConfidenceMeasure::phone2group(43), -1);
  const struct {
    int value, group, score, antimax;
  } cases[] = {{0, 1, 80, 100}, {-300, 1, 0, 79}, {-100, 2, 76, 95}, {500, 0, 500, 500},
               {-250, 3, 60, 60}, {-100, -2, 74, 94}, {5, -1, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ConfidenceMeasure::conf2score(c.value, c.group), c.score) << c.value << " " << c.group;
    EXPECT_EQ(ConfidenceMeasure::conf2score_antimax(c.value, c.group), c.antimax) << c.value << " " << c.group;
  }
}

}  // namespace confidence_measure_test
}  // namespace asr
