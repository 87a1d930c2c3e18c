#include "AssessmentFixture.h"

#include "engines/assessment/AStatusCode.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace assess::testing {
namespace self_assessment_test {

std::vector<std::string> sentences() {
    std::ifstream in(std::string(PARLORA_SOURCE_DIR) + "/tests/engines/assessment/self-assessment-sentences.txt");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

size_t wordCount(const std::string& sentence) {
    std::istringstream words(sentence);
    return static_cast<size_t>(std::distance(std::istream_iterator<std::string>(words), {}));
}

// A reading scored against itself is perfect: every sentence of the list, continuous speech of 5
// to 25 words, in three voices. Quiet stretches of the reference are no reason to flag a phone
// when the learner is just as quiet there.
TEST(SelfAssessment, EverySentenceScoredAgainstItselfGetsFullMarks) {
    const auto list = sentences();
    ASSERT_GE(list.size(), 20u);
    for (const std::string& sentence : list) {
        EXPECT_GE(wordCount(sentence), 5u) << sentence;
        EXPECT_LE(wordCount(sentence), 25u) << sentence;
        for (const char* voice : {"en-us", "en-gb", "en-us+f3"}) {
            SCOPED_TRACE(std::string(voice) + ": " + sentence);
            const auto s = AssessmentFixture::speak("self", sentence, voice);
            const AResult r = AssessmentFixture::assess(s, s.wav);
            EXPECT_EQ(r.returnCode, kAStatusScored);
            EXPECT_EQ(r.sentenceScore, 100);
            EXPECT_EQ(r.feedbackScore, 100);
        }
    }
}

}  // namespace self_assessment_test
}  // namespace assess::testing
