#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/TeacherAlignment.h"
#include "amtrain/TeacherModel.h"
#include "amtrain/TeacherModelSet.h"
#include "amtrain/TeacherRecognition.h"
#include "amtrain/TrainingCorpus.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace teacher_alignment_test {

namespace fs = std::filesystem;
using amtrain::TeacherAlignment;

// The grammar holds the phones in order between two optional silences, as pocketsphinx reads it.
TEST(TeacherAlignmentTest, GrammarChainsThePhonesBetweenOptionalSilences) {
  EXPECT_EQ(TeacherAlignment::grammarOf({"K", "AE", "T"}),
            "FSG_BEGIN recording\nNUM_STATES 6\nSTART_STATE 0\nFINAL_STATE 5\n"
            "TRANSITION 0 1 0.5 silence\nTRANSITION 0 1 0.5\n"
            "TRANSITION 1 2 1.0 p_K\nTRANSITION 2 3 1.0 p_AE\nTRANSITION 3 4 1.0 p_T\n"
            "TRANSITION 4 5 0.5 silence\nTRANSITION 4 5 0.5\nFSG_END\n");
}

// A line as pocketsphinx_batch writes it: steps without a word are left out, the last number is the end.
TEST(TeacherAlignmentTest, ReadsSegmentLinesAndRefusesOthers) {
  std::string id;
  std::vector<TeacherAlignment::Segment> segments;
  int end = 0;
  ASSERT_TRUE(TeacherAlignment::readSegmentLine(
      "u7 S 0 T -4640 A -4552 L -88 -1 0 -44 (NULL) 0 -200 0 p_DH 7 -199 0 p_AH 11 -357 -44 silence 40", id,
      segments, end));
  EXPECT_EQ(id, "u7");
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].word, "p_DH");
  EXPECT_EQ(segments[0].firstFrame, 0);
  EXPECT_EQ(segments[1].firstFrame, 7);
  EXPECT_EQ(segments[2].word, "silence");
  EXPECT_EQ(segments[2].firstFrame, 11);
  EXPECT_EQ(end, 40);
  for (const std::string line : {"", "u7", "u7 S 0 T 1 A 2", "u7 S 0 X 1 A 2 L 3 0 1 2 p_K 9",
                                 "u7 S 0 T 1 A 2 L 3 0 1 2 p_K"}) {
    EXPECT_FALSE(TeacherAlignment::readSegmentLine(line, id, segments, end)) << line;
  }
}

// Our 20 ms frames take the phone of the teacher's 10 ms frame at their centre, counted from the
// sample where our first frame's window starts.
TEST(TeacherAlignmentTest, GuideTakesThePhoneAtEachFramesCentre) {
  const std::vector<TeacherAlignment::Segment> segments = {{"silence", 0}, {"p_K", 10}, {"p_AE", 20}, {"silence", 30}};
  // our frame t is centred on teacher frame (firstSample + 128 + 160 t - 102.5) / 80
  EXPECT_EQ(TeacherAlignment::guideOf(segments, 40, 2, 0, 22),
            (std::vector<int>{-1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2}));
  // starting 800 samples (ten teacher frames) into the recording: everything moves by five of ours
  EXPECT_EQ(TeacherAlignment::guideOf(segments, 40, 2, 800, 8), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1}));
  // without leading silence the first frames are the first phone's
  EXPECT_EQ(TeacherAlignment::guideOf({{"p_K", 0}, {"p_AE", 4}}, 8, 2, 0, 5), (std::vector<int>{0, 0, 1, 1, 2}));
  // a segmentation with another number of phones guides nothing
  EXPECT_TRUE(TeacherAlignment::guideOf(segments, 40, 3, 0, 22).empty());
}

// Phones whose states all sound alike: only the guide tells where one ends. The guided path keeps
// each frame within a frame of the phone the guide gives it; a guide no path can follow is ignored.
TEST(TeacherAlignmentTest, GuidedAlignmentKeepsToTheGuidesPhones) {
  amtrain::TrainingOptions options;
  options.threads = 1;
  amtrain::AcousticTrainer trainer({"a", "b", "fil"}, 2, 2, options);
  for (int m = 0; m < trainer.modelCount(); ++m) {
    for (int k = 0; k < amtrain::AcousticTrainer::kStates; ++k) {
      trainer.setState(m, k, {{1.0, {0.0, 0.0}, {100.0, 100.0}, 0.0}});
    }
  }
  amtrain::FeatureSequence features;
  features.dim = 2;
  features.values.assign(2 * 24, 0);
  amtrain::PhoneSequence phones;
  phones.phones = {0, 1};
  phones.wordStarts = {1, 0};
  const std::vector<int> guide = {-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2};
  std::vector<int> states;
  ASSERT_GT(trainer.align(features, phones, &states, &guide), -1e300);
  ASSERT_EQ(states.size(), guide.size());
  for (std::size_t t = 0; t < states.size(); ++t) {
    const int position = states[t] / amtrain::AcousticTrainer::kStates - 1 == trainer.silenceModel() - 1
                             ? (t < 12 ? -1 : 2)
                             : states[t] / amtrain::AcousticTrainer::kStates;
    bool near = false;
    for (std::size_t u = t == 0 ? 0 : t - 1; u <= std::min(t + 1, guide.size() - 1); ++u) near |= guide[u] == position;
    EXPECT_TRUE(near) << "frame " << t << " state " << states[t];
  }
  std::vector<int> unguided;
  trainer.align(features, phones, &unguided);
  EXPECT_NE(unguided, states);  // alike states: left alone, the path takes no account of the guide
  const std::vector<int> impossible(24, 1);  // the whole recording the second phone
  std::vector<int> fallback;
  EXPECT_GT(trainer.align(features, phones, &fallback, &impossible), -1e300);
  EXPECT_EQ(fallback, unguided);
}

namespace {

// A trainer of phones "a" and "b" whose states are each one Gaussian at `a`, `b` and `silence`
// (both coefficients), with the smallest variance a mixture keeps (a deviation of 300).
amtrain::AcousticTrainer phonesAt(double a, double b, double silence) {
  amtrain::TrainingOptions options;
  options.threads = 1;
  options.teacherWeight = 1;
  amtrain::AcousticTrainer trainer({"a", "b", "fil"}, 2, 2, options);
  const double at[] = {a, b, 0.0, silence};
  for (int m = 0; m < trainer.modelCount(); ++m) {
    for (int k = 0; k < amtrain::AcousticTrainer::kStates; ++k) {
      const double variance = amtrain::DiagonalMixture::kMinVariance;
      trainer.setState(m, k, {{1.0, {at[m], at[m]}, {variance, variance}, 0.0}});
    }
  }
  return trainer;
}

}  // namespace

// The teacher's state posteriors sum to one at every frame and put each frame in the phone it was
// made of; leaning on them, a trainer whose states all sound alike aligns as the teacher heard it.
TEST(TeacherAlignmentTest, TeacherPosteriorsLeadAnAlignmentOurModelsCannotTell) {
  // 3 frames of silence, 12 of "a", 6 of "b", 3 of silence
  const std::vector<int> made = {-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2};
  amtrain::FeatureSequence features;
  features.dim = 2;
  for (int phone : made) {
    const std::int16_t value = phone == 0 ? 1500 : phone == 1 ? -1500 : 0;
    features.values.insert(features.values.end(), {value, value});
  }
  amtrain::PhoneSequence phones;
  phones.phones = {0, 1};
  phones.wordStarts = {1, 0};
  const auto teacher = phonesAt(1500, -1500, 0);
  const std::vector<float> posteriors = teacher.statePosteriors(features, phones);
  const std::size_t positions = 4 * amtrain::AcousticTrainer::kStates;
  ASSERT_EQ(posteriors.size(), made.size() * positions);
  for (std::size_t t = 0; t < made.size(); ++t) {
    double total = 0;
    std::vector<double> ofPhone(4, 0.0);  // leading silence, a, b, trailing silence
    for (std::size_t p = 0; p < positions; ++p) {
      const double share = std::exp(posteriors[t * positions + p]);
      total += share;
      ofPhone[p / amtrain::AcousticTrainer::kStates] += share;
    }
    EXPECT_NEAR(total, 1.0, 1e-4) << "frame " << t;
    EXPECT_GT(ofPhone[static_cast<std::size_t>(made[t] + 1)], 0.9) << "frame " << t;
  }

  // each frame's model (a, b or silence): within a phone the teacher's states sound alike too
  auto modelsOf = [](const std::vector<int>& states) {
    std::vector<int> models;
    for (int s : states) models.push_back(s / amtrain::AcousticTrainer::kStates);
    return models;
  };
  const auto alike = phonesAt(0, 0, 0);
  std::vector<int> unguided, leaning, byTeacher;
  alike.align(features, phones, &unguided);
  alike.align(features, phones, &leaning, nullptr, &posteriors);
  teacher.align(features, phones, &byTeacher);
  EXPECT_NE(modelsOf(unguided), modelsOf(byTeacher));  // alike states: left alone, the path cannot find the phones
  EXPECT_EQ(modelsOf(leaning), modelsOf(byTeacher));
  // posteriors of another recording's length say nothing
  std::vector<int> mismatched;
  const std::vector<float> shorter(posteriors.begin(), posteriors.end() - static_cast<std::ptrdiff_t>(positions));
  alike.align(features, phones, &mismatched, nullptr, &shorter);
  EXPECT_EQ(mismatched, unguided);
}

// The teacher aligns real recordings: a word with more silence before it is found later by the
// silence added, whatever the endpointer cut from the start of our features.
TEST(TeacherAlignmentTest, TheTeacherFindsTheSameWordAfterMoreSilence) {
  const std::string model = "/usr/share/pocketsphinx/model/en-us/en-us";
  if (!amtrain::TeacherRecognition::available() || std::system("command -v espeak-ng > /dev/null") != 0) {
    GTEST_SKIP() << "pocketsphinx, sox or espeak-ng is not installed";
  }
  TempDir folder("teacher-alignment");
  const fs::path raw = folder.path() / "raw.wav";
  ASSERT_EQ(std::system(("espeak-ng -v en-us -w " + raw.string() + " 'seven yellow'").c_str()), 0);
  const double pads[] = {0.3, 0.8};
  std::ofstream list(folder.path() / "list.tsv");
  for (const double pad : pads) {
    const fs::path wav = folder.path() / ("pad" + std::to_string(pad) + ".wav");
    const std::string sox = "sox -R " + raw.string() + " -r 8000 -c 1 -b 16 " + wav.string() + " pad " +
                            std::to_string(pad) + " 0.3";
    ASSERT_EQ(std::system(sox.c_str()), 0);
    list << wav.string() << "\tseven yellow\n";
  }
  list.close();
  const std::string data = (fs::path(PARLORA_RESOURCES_DIR) / "Data").string();
  auto corpus = amtrain::TrainingCorpus::load((folder.path() / "list.tsv").string(), data, "Lang", 10, 1);
  ASSERT_EQ(corpus.utterances().size(), 2u);
  const auto phoneMap = amtrain::TeacherModelSet::readPhoneMap(
      (fs::path(PARLORA_SOURCE_DIR) / "tools" / "amtrain" / "teacher-phones.txt").string(),
      amtrain::TeacherModel::load(model));
  const auto guides = TeacherAlignment::align(corpus, phoneMap, model, (folder.path() / "work").string(), 2);
  ASSERT_EQ(guides.size(), 2u);
  std::vector<int> onsets;  // the sample at the centre of the first frame of the first phone
  for (std::size_t i = 0; i < guides.size(); ++i) {
    const auto& u = corpus.utterances()[i];
    const auto& g = guides[i];
    ASSERT_EQ(static_cast<int>(g.size()), u.features.frames()) << i;
    EXPECT_TRUE(std::is_sorted(g.begin(), g.end())) << i;
    for (int p = 0; p < u.pronunciation.size(); ++p) EXPECT_NE(std::find(g.begin(), g.end(), p), g.end()) << p;
    const auto first = std::find(g.begin(), g.end(), 0) - g.begin();
    onsets.push_back(u.features.firstSample + 128 + 160 * static_cast<int>(first));
  }
  EXPECT_NEAR(onsets[1] - onsets[0], 0.5 * 8000, 160);
}

}  // namespace teacher_alignment_test
