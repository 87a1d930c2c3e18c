/*
 * Runs the whole assessment through its entry points on synthesised speech and checks the returned
 * record and the files left on disk. AssessmentFixture speaks the sentences and makes sox
 * variants; each test hands the paths and the meta bytes to an entry function, then looks at
 * status, scores, words and text, or reads back the feedback and endpointed recordings. The tests
 * share one folder, where a call can replace the feedback recording of an earlier one, so a test
 * that reads an output file removes the old one first. Without sox the tests are skipped.
 */
#include "AssessmentFixture.h"

#include "engines/assessment/AStatusCode.h"
#include "engines/assessment/Assessment.h"
#include "engines/assessment/memory/BlockChain.h"
#include "engines/assessment/files/PromptPack.h"
#include "engines/assessment/files/WaveFile.h"
#include "core/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace assess::testing {
namespace assessment_end_to_end_test {

class AssessmentEndToEnd : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so no body reaches a sox command that
    // cannot work.
    void SetUp() override {
        if (!AssessmentFixture::soxAvailable()) GTEST_SKIP() << "sox is missing";
    }

    // The sentence is spoken on first use and then shared by the tests of this process. Nothing is
    // synthesised before SetUp has had its chance to skip. Tests must not change the files behind
    // it; they work on copies or variants.
    static const AssessmentFixture::Sentence& reference() {
        static const auto s = AssessmentFixture::speak("ref", "The weather is lovely today.");
        return s;
    }
    static const AssessmentFixture::Sentence& other() {
        static const auto s = AssessmentFixture::speak("other", "My brother plays football outside.");
        return s;
    }
    static std::string noisy() {
        const std::string noise = AssessmentFixture::folder() + "noise.wav";
        // With -R sox seeds its random generator the same way on each run, so the white noise, and
        // with it the mixed recording, is repeatable.
        AssessmentFixture::run("sox -R -n -r 8000 -c 1 -b 16 -e signed-integer '" + noise + "' synth 4 whitenoise vol 0.15");
        const std::string out = AssessmentFixture::folder() + "noisy.wav";
        AssessmentFixture::run("sox -R -m '" + reference().wav + "' '" + noise + "' -b 16 '" + out + "'");
        return out;
    }
    // Varies only the meta and the learner, with a good reference and prompt folder, so that a
    // failure can be traced to one of the two. The length goes along because the meta is binary
    // data and not a terminated string.
    static AResult assessMeta(const std::vector<unsigned char>& meta, const std::string& learner) {
        return DiagnoseEmbeddedInterface1(reference().wav.c_str(), learner.c_str(),
                                          reinterpret_cast<const char*>(meta.data()), static_cast<int32_t>(meta.size()),
                                          AssessmentFixture::promptFolder().c_str());
    }
    static bool onlyCodeSet(const AResult& r) {
        // Copying the code into a zeroed record makes it the one field that may differ from zero;
        // the byte comparison then covers the remaining fields without naming them.
        AResult blank{};
        blank.returnCode = r.returnCode;
        return std::memcmp(&blank, &r, sizeof r) == 0;
    }
};

// Both score bounds are inclusive, so equal bounds such as 78 and 78 demand that exact score.
struct Variant {
    const char* name;
    std::string effects;  // sox effects applied to the reference recording
    int code;
    int minScore;
    int maxScore;
};

// Variants of a perfect reading. Only the change decides the result: a tempo far from the
// reference's is judged disfluent and takes that verdict's cap exactly (78 mildly disfluent, 69
// not fluent); a recording too quiet to hear scores the floor of 58 points; clipping is reported
// but does not cap the score of an otherwise perfect reading.
TEST_F(AssessmentEndToEnd, LearnerVariantsGiveTheirStatusAndScore) {
    // The tempo effect changes the duration and keeps the pitch: 0.8 makes the reading 1 / 0.8 =
    // 1.25 times as long, 0.6 about 1.67 times, and 1.6 shortens it to 0.625. The effect vol 20
    // multiplies the samples by 20, which drives loud ones past the 16-bit range, while -30dB
    // leaves about 3 percent of the amplitude.
    const std::vector<Variant> variants = {
        {"same", "", kAStatusScored, 100, 100},
        {"a little slower", "tempo 0.8", kAStatusScored, 100, 100},
        {"a little faster", "tempo 1.25", kAStatusScored, 100, 100},
        {"slower", "tempo 0.6", kAStatusMildlyDisfluent, 78, 78},
        {"faster", "tempo 1.6", kAStatusNotFluent, 69, 69},
        {"quieter", "vol -30dB", kAStatusNothingHeard, 58, 58},
        {"silent", "vol 0", kAStatusNothingHeard, 58, 58},
        {"clipped", "vol 20", kAStatusClipped, 90, 99},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string wav = AssessmentFixture::soxVariant(reference().wav, v.name, v.effects);
        const AResult r = AssessmentFixture::assess(reference(), wav);
        EXPECT_EQ(r.returnCode, v.code);
        EXPECT_GE(r.sentenceScore, v.minScore);
        EXPECT_LE(r.sentenceScore, v.maxScore);
        // The word count is that of the reference sentence and holds for the silent variants too,
        // where no learner word was heard.
        EXPECT_EQ(r.wordNum, 5);
        EXPECT_TRUE(std::string(r.feedbackText).starts_with(" The score is: "));
    }
}

TEST_F(AssessmentEndToEnd, IdenticalRecordingScoresFullMarksWithTopText) {
    const AResult r = AssessmentFixture::assess(reference(), reference().wav);
    EXPECT_EQ(r.returnCode, kAStatusScored);
    EXPECT_EQ(r.sentenceScore, 100);
    EXPECT_EQ(r.feedbackScore, 100);
    EXPECT_NE(std::string(r.feedbackText).find("Very Good! "), std::string::npos);
    // The record holds the meta's words with the letters of each spoken phone.
    const auto& words = reference().words;
    // The counts are asserted before the loops because the loops use them to index the arrays of
    // the record.
    ASSERT_EQ(r.wordNum, static_cast<int>(words.size()));
    for (size_t w = 0; w < words.size(); ++w) {
        SCOPED_TRACE(words[w].text);
        EXPECT_EQ(r.words[w].wordText, words[w].text);
        ASSERT_EQ(r.words[w].phoneCount, static_cast<int>(words[w].phones.size()));
        for (size_t p = 0; p < words[w].phones.size(); ++p) {
            EXPECT_EQ(r.words[w].phoneTexts[p], words[w].phones[p].letters);
            EXPECT_EQ(r.words[w].phoneScores[p], 100);
        }
    }
    // The order holds word numbers counted from 1. All words are perfect here, so the test does
    // not fix their sequence, only that each number appears once.
    std::vector<int> order(r.wordOrder, r.wordOrder + 5);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The level check still notices a word the learner leaves out where the reference speaks.
TEST_F(AssessmentEndToEnd, ASilencedWordIsTheWorstWordOfAnOtherwisePerfectReading) {
    SamplePool learner = *WaveFile::ReadWaveFile(reference().wav);
    const auto& lovely = reference().words[3];
    ASSERT_EQ(lovely.text, "LOVELY");
    // Zeroing the samples instead of removing them keeps the length, so the words around the gap
    // stay at their old times. The end position is exclusive.
    std::fill(learner.samples.begin() + lovely.start, learner.samples.begin() + lovely.end, 0);
    const AResult r = AssessmentFixture::assess(reference(), AssessmentFixture::writeWave("silenced", learner));
    EXPECT_EQ(r.returnCode, kAStatusMildlyDisfluent);
    EXPECT_LE(r.sentenceScore, 78);
    EXPECT_NE(std::string(r.feedbackText).find("\"LOVELY\""), std::string::npos);
    // The worst word comes first, numbered from 1: LOVELY has index 3 in the meta and is therefore
    // word 4.
    EXPECT_EQ(r.wordOrder[0], 4);
}

TEST_F(AssessmentEndToEnd, DifferentSentenceScoresClearlyLower) {
    const AResult same = AssessmentFixture::assess(reference(), reference().wav);
    const AResult different = AssessmentFixture::assess(reference(), other().wav);
    EXPECT_GE(different.returnCode, -4);
    // Asks for a gap of at least 15 points: if the identical reading has 100, the other sentence
    // may have 85 at most.
    EXPECT_LE(different.sentenceScore + 15, same.sentenceScore);
    EXPECT_LT(different.feedbackScore, 90);
}

TEST_F(AssessmentEndToEnd, NoisyAndTooShortLearners) {
    EXPECT_EQ(AssessmentFixture::assess(reference(), noisy()).returnCode, kAStatusTooNoisy);
    // 0.3 seconds at 8000 samples per second are 2400 samples, below the minimum of 3000 that the
    // rest of this test pins down.
    const std::string tooShort = AssessmentFixture::soxVariant(reference().wav, "short", "trim 0 0.3");
    EXPECT_TRUE(onlyCodeSet(AssessmentFixture::assess(reference(), tooShort)));
    EXPECT_EQ(AssessmentFixture::assess(reference(), tooShort).returnCode, kAStatusLearnerUnreadable);
    SamplePool speech = *WaveFile::ReadWaveFile(reference().wav);
    speech.samples.erase(speech.samples.begin(), speech.samples.begin() + 2000);
    // Exactly one sample under the minimum. The sample appended further down makes it 3000, which
    // must be accepted as readable, whatever verdict it then gets.
    speech.samples.resize(2999);
    EXPECT_EQ(AssessmentFixture::assess(reference(), AssessmentFixture::writeWave("n2999", speech)).returnCode,
              kAStatusLearnerUnreadable);
    speech.samples.push_back(0);
    EXPECT_NE(AssessmentFixture::assess(reference(), AssessmentFixture::writeWave("n3000", speech)).returnCode,
              kAStatusLearnerUnreadable);
}

TEST_F(AssessmentEndToEnd, EarlyFailuresSetOnlyTheStatus) {
    const auto& ref = reference();
    const std::string folder = AssessmentFixture::folder();
    std::vector<unsigned char> longMeta(5001, 0);
    std::vector<unsigned char> badVersion = ref.meta;
    // Only the first byte differs from the working meta, so the error can come from nothing else.
    badVersion[0] = 4;
    const std::string stereo = folder + "stereo.wav";
    AssessmentFixture::run("sox -R '" + ref.wav + "' -c 2 '" + stereo + "'");
    struct Case {
        const char* name;
        AResult result;
        int code;
    };
    // The calls run while this list is built, in the order written, and the loop below only looks
    // at the stored results. Path strings built inside a call expression live until that call has
    // returned, so their c_str() pointers stay valid for it.
    const std::vector<Case> cases = {
        {"no meta", DiagnoseEmbeddedInterface1(ref.wav.c_str(), ref.wav.c_str(), nullptr, 0, folder.c_str()),
         kAStatusNoMeta},
        {"meta too long", assessMeta(longMeta, ref.wav), kAStatusMetaTooLong},
        {"meta version", assessMeta(badVersion, ref.wav), kAStatusMetaError},
        {"missing learner", assessMeta(ref.meta, folder + "missing.wav"), kAStatusLearnerUnreadable},
        {"missing learner without folder", assessMeta(ref.meta, "missing-learner.wav"), kAStatusLearnerUnreadable},
        {"learner not mono", assessMeta(ref.meta, stereo), kAStatusLearnerUnreadable},
        {"missing reference",
         DiagnoseEmbeddedInterface1((folder + "none.wav").c_str(), ref.wav.c_str(),
                                    reinterpret_cast<const char*>(ref.meta.data()), static_cast<int32_t>(ref.meta.size()),
                                    folder.c_str()),
         kAStatusReferenceUnreadable},
        {"reference shorter than meta",
         DiagnoseEmbeddedInterface1(AssessmentFixture::soxVariant(ref.wav, "refcut", "trim 0 1.0").c_str(),
                                    ref.wav.c_str(), reinterpret_cast<const char*>(ref.meta.data()),
                                    static_cast<int32_t>(ref.meta.size()), folder.c_str()),
         kAStatusReferenceTooShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.returnCode, c.code);
        EXPECT_TRUE(onlyCodeSet(c.result));
    }
    // The learner named without a folder would put its feedback into the working folder, so a
    // failed call must not leave a file there.
    EXPECT_FALSE(std::filesystem::exists("feedback.wav"));
}

// A learner path without a folder names a file of the working folder, where the feedback
// recording is written too.
TEST_F(AssessmentEndToEnd, LearnerFileNameWithoutFolderIsInTheWorkingFolder) {
    const TempDir working;
    std::filesystem::copy_file(reference().wav, working.file("take.wav"));
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(working.path());
    const AResult r = AssessmentFixture::assess(reference(), "take.wav");
    // The working folder belongs to the whole process, so it is put back before the checks and
    // before other tests run. The checks can still find the files because they ask for them
    // through the temporary folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(r.returnCode, kAStatusScored);
    EXPECT_EQ(r.sentenceScore, 100);
    EXPECT_TRUE(std::filesystem::exists(working.file("feedback.wav")));
    EXPECT_TRUE(std::filesystem::exists(working.file("take_ep.wav")));
}

// A result depends on the call's recordings only: each learner scored again after a failing call
// and after the others (in the opposite order) gets the same record to the byte.
TEST_F(AssessmentEndToEnd, ResultsDoNotDependOnEarlierCalls) {
    const std::vector<std::string> learners = {noisy(), other().wav, reference().wav,
                                               AssessmentFixture::soxVariant(reference().wav, "slow", "tempo 0.6")};
    std::vector<AResult> first;
    for (const std::string& learner : learners) first.push_back(AssessmentFixture::assess(reference(), learner));
    EXPECT_EQ(assessMeta(reference().meta, AssessmentFixture::folder() + "missing.wav").returnCode,
              kAStatusLearnerUnreadable);
    // The index is compared before it is lowered, so the body sees 3, 2, 1, 0 and the unsigned
    // value never wraps inside the loop.
    for (size_t i = learners.size(); i-- > 0;) {
        SCOPED_TRACE(learners[i]);
        const AResult again = AssessmentFixture::assess(reference(), learners[i]);
        EXPECT_EQ(std::memcmp(&first[i], &again, sizeof again), 0);
    }
}

// Position of `clip` inside `whole` at or after `from`, or npos.
size_t find(const SamplePool& whole, const SamplePool& clip, size_t from = 0) {
    // `from` must not be larger than the size of `whole`, since the iterator would then start
    // beyond the end.
    const auto it = std::search(whole.samples.begin() + static_cast<std::ptrdiff_t>(from), whole.samples.end(),
                                clip.samples.begin(), clip.samples.end());
    return it == whole.samples.end() ? std::string::npos : static_cast<size_t>(it - whole.samples.begin());
}

TEST_F(AssessmentEndToEnd, FeedbackRecordingFollowsTheClipOrder) {
    const std::string feedback = AssessmentFixture::folder() + "feedback.wav";
    auto pack = PromptPack::open(AssessmentFixture::promptFolder() + PromptPack::kFileName);
    ASSERT_TRUE(pack);

    // With the old file gone, what is read back below must come from this call.
    std::filesystem::remove(feedback);
    AssessmentFixture::assess(reference(), reference().wav);  // top score: clip 8 alone
    auto top = WaveFile::ReadWaveFile(feedback);
    ASSERT_TRUE(top);
    int variant = -1;
    // The pack holds ten clips per variant, one variant after the other, so clip 8 of variant 1 is
    // number 18. The call may pick any variant, and a match with one of the three is enough.
    for (int v = 0; v < 3; ++v)
        if (pack->ReadWavepac(10 * v + 8)->samples == top->samples) variant = v;
    EXPECT_GE(variant, 0);

    std::filesystem::remove(feedback);
    const AResult low = AssessmentFixture::assess(reference(), other().wav);
    // The four-part sequence checked below belongs to low scores, so the test stops here if the
    // other sentence scored higher.
    ASSERT_LE(low.feedbackScore, 70);  // clip 3, reference excerpt, clip 10, learner excerpt
    auto sequence = WaveFile::ReadWaveFile(feedback);
    ASSERT_TRUE(sequence);
    bool matched = false;
    for (int v = 0; v < 3 && !matched; ++v) {
        const auto c3 = pack->ReadWavepac(10 * v + 3), c10 = pack->ReadWavepac(10 * v + 10);
        if (find(*sequence, *c3) != 0) continue;
        // The search starts behind clip 3, so the position found leaves room for the reference
        // excerpt in between. More than 3000 samples, 0.375 seconds at 8000 per second, must lie
        // there and again after clip 10.
        const size_t at10 = find(*sequence, *c10, c3->samples.size());
        ASSERT_NE(at10, std::string::npos);
        EXPECT_GT(at10, c3->samples.size() + 3000);                          // the padded reference excerpt
        EXPECT_GT(sequence->samples.size(), at10 + c10->samples.size() + 3000);  // then the learner excerpt
        matched = true;
    }
    EXPECT_TRUE(matched);
}

TEST_F(AssessmentEndToEnd, EndpointedCopyIsWrittenBesideTheLearner) {
    // The dot in the name checks that only the last extension is replaced: learner.take.wav
    // becomes learner.take_ep.wav.
    const std::string learner = AssessmentFixture::soxVariant(reference().wav, "learner.take", "");
    const std::string endpointed = AssessmentFixture::folder() + "learner.take_ep.wav";
    std::filesystem::remove(endpointed);
    AssessmentFixture::assess(reference(), learner);
    auto ep = WaveFile::ReadWaveFile(endpointed);
    ASSERT_TRUE(ep);
    auto original = WaveFile::ReadWaveFile(learner);
    EXPECT_LT(ep->count(), original->count());
    // The copy is made of whole blocks of 160 samples, 20 ms at the 8000 samples per second that
    // soxVariant writes.
    EXPECT_EQ(ep->count() % 160, 0);
}

TEST_F(AssessmentEndToEnd, SingleWordSentence) {
    const auto word = AssessmentFixture::speak("single", "beautiful");
    const AResult same = AssessmentFixture::assess(word, word.wav);
    EXPECT_EQ(same.returnCode, kAStatusScored);
    EXPECT_EQ(same.wordNum, 1);
    EXPECT_GE(same.sentenceScore, 90);
    const auto otherWord = AssessmentFixture::speak("single_other", "computer");
    const AResult different = AssessmentFixture::assess(word, otherWord.wav);
    EXPECT_LT(different.sentenceScore, same.sentenceScore);
}

TEST_F(AssessmentEndToEnd, FullEntryWithoutFeedbackAudioAndWithLeadInCut) {
    const auto& ref = reference();
    const std::string feedback = AssessmentFixture::folder() + "entry-feedback.wav";
    // The 0 after the first 1 turns the feedback recording off and the 1 behind it turns the
    // lead-in cut on. A feedback path is passed all the same, to show that the switch decides and
    // not the path.
    const AResult r = DiagnoseEmbedded(ref.wav.c_str(), ref.wav.c_str(), feedback.c_str(), 1, 0, 1, -1, "weather'today",
                                       reinterpret_cast<const char*>(ref.meta.data()),
                                       static_cast<int32_t>(ref.meta.size()), "1", nullptr);
    EXPECT_GE(r.returnCode, kAStatusNotFluent);
    EXPECT_EQ(r.wordNum, 5);
    EXPECT_FALSE(std::filesystem::exists(feedback));
}

// Leaving out the feedback recording (whose signals the assessment then never copies) changes
// nothing of the record, for perfect, other-sentence, noisy and slow learners, with and without
// the lead-in cut.
TEST_F(AssessmentEndToEnd, RecordIsTheSameWithoutTheFeedbackRecording) {
    const auto& ref = reference();
    const std::string feedback = AssessmentFixture::folder() + "same-feedback.wav";
    const std::vector<std::string> learners = {ref.wav, other().wav, noisy(),
                                               AssessmentFixture::soxVariant(ref.wav, "slow", "tempo 0.6")};
    for (const std::string& learner : learners) {
        for (const int32_t leadInCut : {0, 1}) {
            SCOPED_TRACE(learner + (leadInCut ? " cut" : ""));
            // Index 0 holds the record made without the feedback recording and index 1 the one
            // made with it. Both calls share every other argument, so a difference can only come
            // from the switch.
            AResult with[2];
            for (const int32_t audio : {0, 1})
                with[audio] = DiagnoseEmbedded(ref.wav.c_str(), learner.c_str(), feedback.c_str(), 1, audio,
                                               leadInCut, -1, nullptr, reinterpret_cast<const char*>(ref.meta.data()),
                                               static_cast<int32_t>(ref.meta.size()), "1", nullptr);
            EXPECT_EQ(std::memcmp(&with[0], &with[1], sizeof(AResult)), 0);
        }
    }
}

TEST_F(AssessmentEndToEnd, ReadFileReturnsTheWholeMetaInATrackedBlock) {
    (void)reference();  // writes ref.meta
    // The start value -7 is no possible length; finding it again shows that a failed read leaves
    // the output parameter alone.
    int32_t length = -7;
    EXPECT_EQ(ReadFile((AssessmentFixture::folder() + "none.meta").c_str(), &length), nullptr);
    EXPECT_EQ(length, -7);
    char* bytes = ReadFile((AssessmentFixture::folder() + "ref.meta").c_str(), &length);
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(length, static_cast<int32_t>(reference().meta.size()));
    EXPECT_EQ(std::memcmp(bytes, reference().meta.data(), reference().meta.size()), 0);
    const AResult r = DiagnoseEmbeddedInterface1(reference().wav.c_str(), reference().wav.c_str(), bytes, length,
                                                 AssessmentFixture::promptFolder().c_str());
    EXPECT_EQ(r.returnCode, kAStatusScored);
    EXPECT_EQ(std::memcmp(bytes, reference().meta.data(), reference().meta.size()), 0);  // the caller's bytes stay
    // The block belongs to the caller. It has to outlive the assessment that reads it and is given
    // back through chain_free, not free.
    chain_free(bytes);
}

}  // namespace assessment_end_to_end_test
}  // namespace assess::testing
