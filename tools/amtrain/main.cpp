// amtrain: trains and evaluates the recogniser's acoustic model set.
//
//   amtrain train --data DIR --language LANG --train LIST --held-out LIST --description LANGUAGE.json
//                 --out OUT_DIR [--components N] [--rounds N] [--compensated-rounds N] [--sets N]
//                 [--variance-floor PERCENT] [--accept-target PERCENT] [--context-leaves N]
//                 [--leaf-components N] [--teacher MODEL_DIR --phone-map FILE [--teacher-posteriors PERCENT]]
//                 [--threads N]
//       Trains on the recordings of LIST ("WAV<TAB>TRANSCRIPT" lines; an empty transcript marks a
//       recording without speech, which only the calibration uses), with pronunciations from the language
//       folder DIR/LANG, calibrates on the held-out LIST (the filler as strong as accepting PERCENT
//       of its right sentences allows; without a target, acceptance and refusal balanced), and writes OUT_DIR/english-models.json and
//       OUT_DIR/english-language.json (the language part of LANGUAGE.json with the trained models),
//       ready for `langkit write`. With --context-leaves, the phones' states are tied in their
//       contexts by trees of that many leaves per set, each a mixture of up to --leaf-components.
//       With --teacher, the teacher model (Debian's pocketsphinx, phones named by the map FILE)
//       aligns the training recordings and every alignment keeps to its phones (TeacherAlignment).
//       With --teacher-posteriors PERCENT instead, the teacher's own models mapped into our
//       features give each frame of a recording its posterior of every state of the recording,
//       and every alignment weighs their logs at PERCENT / 100 beside our models' scores: the
//       teacher's labels as soft targets rather than hard ones.
//   amtrain teacher --data DIR --language LANG --train LIST --held-out LIST --description LANGUAGE.json
//                   --out OUT_DIR --teacher MODEL_DIR --phone-map FILE [--components N]
//                   [--compensated-rounds N] [--prior-frames N] [--variance-floor PERCENT]
//                   [--accept-target PERCENT] [--mapped-out DIR] [--context-leaves N]
//                   [--alignment mapped|teacher] [--sets N] [--threads N]
//       Forms context-independent models from a teacher model (TeacherModel, mapped into our
//       features by TeacherMapping, phones named by the map FILE), prints how far our features'
//       per-phone means on LIST lie from the teacher's unchanged and mapped, adapts the mapped
//       models to LIST in compensated rounds with the teacher as prior, and calibrates and writes
//       them as `train` does; with --mapped-out, the mapped models before adaptation too. With
//       --context-leaves, the phones' states are tied in context by trees of that many leaves,
//       grown on the mapped models' alignment of LIST, each leaf formed from the teacher's
//       triphones in its contexts (TeacherContextStates) before the adaptation. With --alignment
//       teacher, the teacher aligns LIST first and the trees and every adaptation round keep to its
//       phones, as `train --teacher` does. With --sets N, the adapted models are then fitted to N
//       clusters of LIST's voices as `train` fits its parallel sets (SpeakerSets).
//   amtrain beside --models DIR --beside DIR --out OUT_DIR [--filler-shift N]
//       The model set of the first DIR and that of the second searched as one (SetsBeside): the
//       second's sets follow the first's, on the first's calibration (both as their models files'
//       comments state it). Writes OUT_DIR/english-models.json and OUT_DIR/english-language.json
//       (the first's language), ready for `langkit write`. With --filler-shift, the joined filler's
//       weights are then shifted by N, as `filler` shifts them (a strength chosen with `filler`).
//   amtrain eval --data DIR --language LANG --cases CASES.tsv [--work DIR] [--names application|as-given]
//                [--pocketsphinx auto|off] [--threads N] [--min KEY=PERCENT]...
//       Recognises every case as the practice screen does and prints the table; see Evaluation.h.
//       With --names application, under the recording names the application uses. When Debian's
//       pocketsphinx is installed (and not --pocketsphinx off), the table has its column too.
//   amtrain filler --data DIR --language LANG --description LANGUAGE.json --cases CASES.tsv --shifts N,N,...
//                  [--rows KEY,KEY,...] [--work DIR]
//       The filler strength as rows: the model set of LANGUAGE.json (its models file beside it) with the
//       filler's weights shifted by each N, evaluated on CASES under the application's recording names;
//       one row per shift with the rates of the rows KEY (default: the development sets' rows).
//
// Exit status: 0 done, 1 failed or a threshold not met, 64 wrong arguments.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/Evaluation.h"
#include "amtrain/FillerSweep.h"
#include "amtrain/ModelSetExport.h"
#include "amtrain/Parallel.h"
#include "amtrain/RecogniserCalibration.h"
#include "amtrain/ScoreCalibration.h"
#include "amtrain/SetsBeside.h"
#include "amtrain/SpeakerSets.h"
#include "amtrain/TeacherAlignment.h"
#include "amtrain/TeacherContextStates.h"
#include "amtrain/TeacherMapping.h"
#include "amtrain/TeacherModel.h"
#include "amtrain/TeacherModelSet.h"
#include "amtrain/TeacherRecognition.h"
#include "amtrain/TrainingCorpus.h"
#include "platform/foundation/TemporaryFolder.h"

namespace {

constexpr int kStaticCount = 10;  // the front end's cepstra for the English model set
constexpr int kSets = 2;          // parallel model sets, each fitted to a cluster of voices
constexpr double kSmallestVarianceFloor = 0.016;  // see TrainingOptions::varianceFloor
constexpr int kTeacherComponents = 12;  // components of a state formed from the teacher's, unless given

struct Arguments {
  std::map<std::string, std::string> single;
  std::vector<std::string> thresholds;
};

bool parse(int argc, char** argv, const std::vector<std::string>& allowed, Arguments& out) {
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--min") {
      out.thresholds.push_back(argv[i + 1]);
    } else if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) {
      out.single[key] = argv[i + 1];
    } else {
      return false;
    }
  }
  return argc % 2 == 0;
}

int number(const Arguments& a, const std::string& key, int fallback) {
  const auto found = a.single.find(key);
  return found == a.single.end() ? fallback : std::stoi(found->second);
}

int usage() {
  std::cerr << "usage: amtrain train --data DIR --language LANG --train LIST --held-out LIST --description "
               "LANGUAGE.json --out OUT_DIR [--components N] [--rounds N] [--compensated-rounds N] [--sets N] "
               "[--variance-floor PERCENT] [--accept-target PERCENT] [--context-leaves N] [--leaf-components N] "
               "[--teacher MODEL_DIR --phone-map FILE [--teacher-posteriors PERCENT]] [--threads N]\n"
               "       amtrain teacher --data DIR --language LANG --train LIST --held-out LIST --description "
               "LANGUAGE.json --out OUT_DIR --teacher MODEL_DIR --phone-map FILE [--components N] "
               "[--compensated-rounds N] [--prior-frames N] [--variance-floor PERCENT] [--accept-target PERCENT] "
               "[--mapped-out DIR] [--context-leaves N] [--alignment mapped|teacher] [--sets N] [--threads N]\n"
               "       amtrain beside --models DIR --beside DIR --out OUT_DIR [--filler-shift N]\n"
               "       amtrain eval --data DIR --language LANG --cases CASES.tsv [--work DIR] [--names application|as-given] "
               "[--pocketsphinx auto|off] [--threads N] [--min KEY=PERCENT]...\n"
               "       amtrain filler --data DIR --language LANG --description LANGUAGE.json --cases CASES.tsv "
               "--shifts N,N,... [--rows KEY,KEY,...] [--work DIR]\n";
  return 64;
}

// Calibrates the model sets on the held-out recordings and writes them to OUT (see `train`), the
// models file's comment saying how they were made (`made`, followed by the number of recordings).
void calibrateAndWrite(const std::vector<amtrain::AcousticTrainer>& sets, const amtrain::TrainingCorpus& corpus,
                       const amtrain::TrainingCorpus& heldOut, const Arguments& a, const std::string& out,
                       const std::string& made) {
  const std::string data = a.single.at("--data");
  const std::string language = a.single.at("--language");
  const int threads = number(a, "--threads", amtrain::TrainingOptions{}.threads);
  const double acceptTarget = number(a, "--accept-target", 0) / 100.0;
  const auto replayed = amtrain::ScoreCalibration::calibrate(sets, heldOut, acceptTarget, threads, std::cerr);
  const amtrain::RecogniserCalibration::Setting setting{data, language, a.single.at("--description"),
                                                        (std::filesystem::path(out) / "calibration").string(),
                                                        acceptTarget};
  const auto calibration = amtrain::RecogniserCalibration::refine(sets, replayed, heldOut, setting, std::cerr);
  std::filesystem::remove_all(setting.workFolder);
  const std::string comment = "Acoustic model set " + made + " " + std::to_string(corpus.utterances().size()) +
                              " recordings; score shift " + std::to_string(calibration.scoreShift) +
                              ", filler offset " + std::to_string(calibration.fillerOffset) + ".";
  amtrain::ModelSetExport::write(sets, calibration, a.single.at("--description"), out, comment);
}

amtrain::TrainingOptions trainingOptions(const Arguments& a) {
  amtrain::TrainingOptions options;
  options.components = number(a, "--components", options.components);
  options.rounds = number(a, "--rounds", options.rounds);
  options.compensatedRounds = number(a, "--compensated-rounds", options.compensatedRounds);
  options.varianceFloor = std::max(kSmallestVarianceFloor, number(a, "--variance-floor", 5) / 100.0);
  options.threads = number(a, "--threads", options.threads);
  options.contextLeaves = number(a, "--context-leaves", options.contextLeaves);
  options.leafComponents = number(a, "--leaf-components", options.leafComponents);
  options.priorFrames = number(a, "--prior-frames", 0);
  options.teacherWeight = number(a, "--teacher-posteriors", 0) / 100.0;
  return options;
}

// The training and held-out recordings of a command, said on the error stream with what the command does to
// them ("training on", "adapting on"), and the index of the language's filler phone.
struct Corpora {
  amtrain::TrainingCorpus corpus;
  amtrain::TrainingCorpus heldOut;
  int filler;
};

Corpora loadCorpora(const Arguments& a, const amtrain::TrainingOptions& options, const char* doing) {
  const std::string data = a.single.at("--data");
  const std::string language = a.single.at("--language");
  auto corpus = amtrain::TrainingCorpus::load(a.single.at("--train"), data, language, kStaticCount, options.threads);
  auto heldOut = amtrain::TrainingCorpus::load(a.single.at("--held-out"), data, language, kStaticCount, options.threads);
  std::cerr << doing << " " << corpus.utterances().size() << " recordings (" << corpus.skipped()
            << " skipped), calibrating on " << heldOut.utterances().size() << "\n";
  const auto& names = corpus.phoneNames();
  const auto filler = std::find(names.begin(), names.end(), "fil");
  if (filler == names.end()) throw std::runtime_error("the language has no filler phone \"fil\"");
  const int index = static_cast<int>(filler - names.begin());
  return {std::move(corpus), std::move(heldOut), index};
}

// The teacher's alignment of the training recordings as their guides (see `train --teacher`).
void alignWithTeacher(amtrain::TrainingCorpus& corpus, const Arguments& a, int threads) {
  const std::string model = a.single.at("--teacher");
  const auto phoneMap = amtrain::TeacherModelSet::readPhoneMap(a.single.at("--phone-map"),
                                                               amtrain::TeacherModel::load(model));
  fnd::TemporaryFolder work("amtrain-align");
  auto guides = amtrain::TeacherAlignment::align(corpus, phoneMap, model, work.path().string(), threads);
  const auto aligned = std::count_if(guides.begin(), guides.end(), [](const auto& g) { return !g.empty(); });
  std::cerr << "the teacher aligned " << aligned << " of " << guides.size() << " recordings\n";
  corpus.setGuides(std::move(guides));
}

// Our context-independent models formed from the teacher's, mapped by `mapping` (TeacherModelSet);
// throws when the phone map leaves a phone without models.
amtrain::AcousticTrainer teacherModels(const amtrain::TrainingCorpus& corpus, int filler,
                                       const amtrain::TrainingOptions& options, const amtrain::TeacherModel& model,
                                       const amtrain::TeacherMapping& mapping,
                                       const std::map<std::string, std::string>& phoneMap, int components) {
  amtrain::AcousticTrainer formed(corpus.phoneNames(), filler, 2 * kStaticCount, options);
  formed.limitVariances(corpus);
  if (amtrain::TeacherModelSet::form(formed, model, mapping, phoneMap, components) + 1 < formed.modelCount()) {
    throw std::runtime_error("the phone map leaves phones without models");
  }
  return formed;
}

// Every training recording's state posteriors by the teacher's models mapped into our features,
// each recording's means compensated for its noise as the recogniser compensates them (see
// `train --teacher-posteriors`).
void teacherPosteriors(amtrain::TrainingCorpus& corpus, const Arguments& a, const amtrain::TrainingOptions& options,
                       int filler) {
  const auto model = amtrain::TeacherModel::load(a.single.at("--teacher"));
  const auto phoneMap = amtrain::TeacherModelSet::readPhoneMap(a.single.at("--phone-map"), model);
  const amtrain::TeacherMapping mapping(kStaticCount, amtrain::TeacherMapping::recordingMean(corpus, kStaticCount));
  const auto teacher = teacherModels(corpus, filler, options, model, mapping, phoneMap, kTeacherComponents);
  const auto& utts = corpus.utterances();
  std::vector<std::vector<float>> posteriors(utts.size());
  amtrain::parallelFor(static_cast<int>(utts.size()), options.threads, [&](int i) {
    const auto& u = utts[static_cast<std::size_t>(i)];
    if (u.pronunciation.empty()) return;
    posteriors[static_cast<std::size_t>(i)] =
        teacher.compensatedFor(u.features, &u.pronunciation).statePosteriors(u.features, u.pronunciation);
  });
  const auto given = std::count_if(posteriors.begin(), posteriors.end(), [](const auto& p) { return !p.empty(); });
  std::cerr << "the teacher's posteriors weigh " << options.teacherWeight << " in the alignment of " << given << " of "
            << utts.size() << " recordings\n";
  corpus.setTeacherPosteriors(std::move(posteriors));
}

int train(const Arguments& a) {
  for (const char* key : {"--data", "--language", "--train", "--held-out", "--description", "--out"}) {
    if (a.single.count(key) == 0) return usage();
  }
  if (a.single.count("--teacher") != a.single.count("--phone-map")) return usage();
  const auto options = trainingOptions(a);
  auto [corpus, heldOut, filler] = loadCorpora(a, options, "training on");
  if (options.teacherWeight > 0) {
    if (a.single.count("--teacher") == 0) return usage();
    teacherPosteriors(corpus, a, options, filler);
  } else if (a.single.count("--teacher") != 0) {
    alignWithTeacher(corpus, a, options.threads);
  }
  amtrain::AcousticTrainer trainer(corpus.phoneNames(), filler, 2 * kStaticCount, options);
  trainer.train(corpus, std::cerr);
  trainer.fitToCompensation(corpus, options.compensatedRounds, std::cerr);
  const int setCount = std::max(1, number(a, "--sets", kSets));
  const auto sets =
      amtrain::SpeakerSets::train(trainer, corpus, setCount, options.compensatedRounds, options.threads, std::cerr);
  calibrateAndWrite(sets, corpus, heldOut, a, a.single.at("--out"), "trained by amtrain on");
  return 0;
}

int teacher(const Arguments& a) {
  for (const char* key : {"--data", "--language", "--train", "--held-out", "--description", "--out", "--teacher",
                          "--phone-map"}) {
    if (a.single.count(key) == 0) return usage();
  }
  const auto alignment = a.single.find("--alignment");
  const bool teacherAligned = alignment != a.single.end() && alignment->second == "teacher";
  if (alignment != a.single.end() && !teacherAligned && alignment->second != "mapped") return usage();
  const auto options = trainingOptions(a);
  auto [corpus, heldOut, filler] = loadCorpora(a, options, "adapting on");
  if (teacherAligned) alignWithTeacher(corpus, a, options.threads);
  const auto model = amtrain::TeacherModel::load(a.single.at("--teacher"));
  const auto phoneMap = amtrain::TeacherModelSet::readPhoneMap(a.single.at("--phone-map"), model);
  const auto offset = amtrain::TeacherMapping::recordingMean(corpus, kStaticCount);
  const amtrain::TeacherMapping mapping(kStaticCount, offset);
  const int components = number(a, "--components", kTeacherComponents);
  const auto mapped = teacherModels(corpus, filler, options, model, mapping, phoneMap, components);
  const auto unchanged = teacherModels(corpus, filler, options, model,
                                       amtrain::TeacherMapping::unchanged(kStaticCount, offset), phoneMap, components);
  const std::string teacherName = "formed by amtrain from the teacher model " + a.single.at("--teacher");
  if (a.single.count("--mapped-out") != 0) {
    calibrateAndWrite({mapped}, corpus, heldOut, a, a.single.at("--mapped-out"), teacherName + ", its mean offset from");
  }
  amtrain::AcousticTrainer adapted = mapped;
  if (options.contextLeaves > 0) {  // the phones' states tied in context, each leaf from the teacher's triphones
    std::vector<amtrain::AcousticTrainer::ContextFrames> frames;
    adapted.growContextTrees(corpus, std::cerr, &frames);
    const int leaves = amtrain::TeacherContextStates::form(adapted, model, mapping, phoneMap, frames, components);
    std::cerr << "formed " << leaves << " of " << adapted.contextTrees().leafCount()
              << " tied states from the teacher's triphones\n";
  }
  adapted.fitToCompensation(corpus, options.compensatedRounds, std::cerr);
  // the per-phone comparison reads context-independent states: the tied ones are left out of it
  std::vector<std::pair<std::string, const amtrain::AcousticTrainer*>> compared = {{"unchanged", &unchanged},
                                                                                   {"mapped", &mapped}};
  if (options.contextLeaves == 0) compared.emplace_back("adapted", &adapted);
  amtrain::TeacherModelSet::comparePhoneMeans(compared, mapped, corpus, options.threads, std::cerr);
  const int setCount = std::max(1, number(a, "--sets", 1));
  const auto sets = setCount == 1 ? std::vector<amtrain::AcousticTrainer>{adapted}
                                  : amtrain::SpeakerSets::train(adapted, corpus, setCount, options.compensatedRounds,
                                                                options.threads, std::cerr);
  calibrateAndWrite(sets, corpus, heldOut, a, a.single.at("--out"), teacherName + ", adapted on");
  return 0;
}

int beside(const Arguments& a) {
  for (const char* key : {"--models", "--beside", "--out"}) {
    if (a.single.count(key) == 0) return usage();
  }
  const std::filesystem::path firstFolder(a.single.at("--models"));
  const auto first = amtrain::ModelSetExport::readJson(firstFolder / "english-models.json");
  const auto second =
      amtrain::ModelSetExport::readJson(std::filesystem::path(a.single.at("--beside")) / "english-models.json");
  const std::string firstComment = first.at("comment").get<std::string>();
  const std::string secondComment = second.at("comment").get<std::string>();
  auto joined = amtrain::SetsBeside::join(first.at("models"), amtrain::SetsBeside::fromComment(firstComment),
                                          second.at("models"), amtrain::SetsBeside::fromComment(secondComment));
  std::string comment = firstComment + " Beside its sets, on its score shift and filler offset: " + secondComment;
  const int fillerShift = number(a, "--filler-shift", 0);
  if (fillerShift != 0) {
    amtrain::FillerSweep::shiftFiller(joined, fillerShift);
    comment += " The joined filler's weights shifted by " + std::to_string(fillerShift) + ".";
  }
  amtrain::ModelSetExport::write(joined, (firstFolder / "english-language.json").string(), a.single.at("--out"),
                                 comment);
  return 0;
}

std::vector<std::string> commaSeparated(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto comma = std::min(text.find(',', start), text.size());
    if (comma > start) out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

// Owns a scratch folder: the one named by --work, or a temporary one removed however the command ends.
struct WorkFolder {
  explicit WorkFolder(const Arguments& a) {
    if (a.single.count("--work") != 0) {
      path = a.single.at("--work");
      std::filesystem::create_directories(path);
    } else {
      path = own.emplace("amtrain").path().string();
    }
  }
  std::optional<fnd::TemporaryFolder> own;
  std::string path;
};

int eval(const Arguments& a) {
  for (const char* key : {"--data", "--language", "--cases"}) {
    if (a.single.count(key) == 0) return usage();
  }
  const WorkFolder work(a);
  const auto names = a.single.find("--names");
  if (names != a.single.end() && names->second != "application" && names->second != "as-given") return usage();
  const auto teacher = a.single.find("--pocketsphinx");
  if (teacher != a.single.end() && teacher->second != "auto" && teacher->second != "off") return usage();
  amtrain::Evaluation evaluation(a.single.at("--data"), a.single.at("--language"), work.path,
                                 names != a.single.end() && names->second == "application");
  if ((teacher == a.single.end() || teacher->second == "auto") && amtrain::TeacherRecognition::available()) {
    evaluation.compareWithTeacher(number(a, "--threads", 2));
  }
  evaluation.run(amtrain::Evaluation::readCases(a.single.at("--cases")), std::cerr);
  evaluation.printTable(std::cout);
  return evaluation.checkThresholds(a.thresholds, std::cout) == 0 ? 0 : 1;
}

int filler(const Arguments& a) {
  for (const char* key : {"--data", "--language", "--description", "--cases", "--shifts"}) {
    if (a.single.count(key) == 0) return usage();
  }
  std::vector<int> shifts;
  for (const auto& s : commaSeparated(a.single.at("--shifts"))) shifts.push_back(std::stoi(s));
  const auto rows = a.single.count("--rows") != 0
                        ? commaSeparated(a.single.at("--rows"))
                        : std::vector<std::string>{"real-words/choose", "real-words/accept", "real-words/refuse",
                                                   "real-sentences/accept", "real-sentences/refuse", "nonspeech/refuse"};
  const WorkFolder work(a);
  amtrain::FillerSweep::run({a.single.at("--data"), a.single.at("--language"), a.single.at("--description"), work.path},
                            amtrain::Evaluation::readCases(a.single.at("--cases")), shifts, rows, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  Arguments args;
  try {
    if (command == "train") {
      if (!parse(argc, argv, {"--data", "--language", "--train", "--held-out", "--description", "--out",
                              "--components", "--rounds", "--compensated-rounds", "--sets", "--variance-floor",
                              "--accept-target", "--context-leaves", "--leaf-components", "--teacher",
                              "--phone-map", "--teacher-posteriors", "--threads"}, args)) {
        return usage();
      }
      return train(args);
    }
    if (command == "teacher") {
      if (!parse(argc, argv, {"--data", "--language", "--train", "--held-out", "--description", "--out", "--teacher",
                              "--phone-map", "--components", "--compensated-rounds", "--prior-frames",
                              "--variance-floor", "--accept-target", "--mapped-out", "--context-leaves", "--alignment",
                              "--sets", "--threads"}, args)) {
        return usage();
      }
      return teacher(args);
    }
    if (command == "beside") {
      if (!parse(argc, argv, {"--models", "--beside", "--out", "--filler-shift"}, args)) return usage();
      return beside(args);
    }
    if (command == "eval") {
      if (!parse(argc, argv, {"--data", "--language", "--cases", "--work", "--names", "--pocketsphinx",
                              "--threads"}, args)) return usage();
      return eval(args);
    }
    if (command == "filler") {
      if (!parse(argc, argv, {"--data", "--language", "--description", "--cases", "--shifts", "--rows", "--work"},
                 args)) {
        return usage();
      }
      return filler(args);
    }
  } catch (const std::exception& e) {
    std::cerr << "amtrain: " << e.what() << "\n";
    return 1;
  }
  return usage();
}
