/*
 * Tries filler offsets by running the recogniser on held-out recordings, narrowing a range by
 * bisection. The cases are built once; each step then writes a temporary language folder for one
 * offset, evaluates the cases on it, compares the measured rates with the best so far and halves
 * the range. The folder must be complete before the Evaluation is constructed on it. The score
 * shift stays that of the starting calibration throughout.
 */
#include "amtrain/RecogniserCalibration.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "amtrain/Evaluation.h"
#include "amtrain/ModelSetExport.h"
#include "amtrain/CandidateLanguage.h"

namespace amtrain {
namespace {

namespace fs = std::filesystem;

// The range is 2048 wide and lopsided: for a starting offset of 0 it runs from -1536 to 512, so
// the first candidate is -512.
constexpr int kBelow = 1536;  // the search range around the replayed offset (Q6)
constexpr int kAbove = 512;
// Each step halves the range, so successive candidates lie 512, 256, 128, 64, 32 and finally 16
// apart.
constexpr int kSteps = 7;

std::vector<Evaluation::Case> casesOf(const TrainingCorpus& heldOut) {
  const auto& utts = heldOut.utterances();
  std::vector<Evaluation::Case> cases;
  std::string anySentence;
  for (const auto& u : utts) {
    if (!u.pronunciation.empty()) anySentence = u.text;
  }
  for (std::size_t i = 0; i < utts.size(); ++i) {
    const auto& u = utts[i];
    if (!u.pronunciation.empty()) cases.push_back({"calibration", "accept", u.wav, {u.text}, u.text});
    if (const auto* other = heldOut.otherSentence(i)) cases.push_back({"calibration", "refuse", u.wav, {other->text}, ""});
  }
  if (cases.empty() && !anySentence.empty()) throw std::runtime_error("no held-out case to calibrate on");
  return cases;
}

// Writes the candidate's language folder under `folder`/Data/`language` (see CandidateLanguage).
void writeCandidate(const std::vector<AcousticTrainer>& sets, const Calibration& candidate,
                    const RecogniserCalibration::Setting& setting, const fs::path& folder) {
  ModelSetExport::write(sets, candidate, setting.languageDescription, (folder / "description").string(), "");
  CandidateLanguage::write(setting.dataFolder, setting.language, folder / "description" / "english-language.json",
                           folder);
}

}  // namespace

Calibration RecogniserCalibration::refine(const std::vector<AcousticTrainer>& sets, Calibration start,
                                          const TrainingCorpus& heldOut, const Setting& setting, std::ostream& log) {
  const auto cases = casesOf(heldOut);
  int low = start.fillerOffset - kBelow;
  int high = start.fillerOffset + kAbove;
  Calibration best = start;
  bool found = false;
  for (int step = 0; step < kSteps; ++step) {
    Calibration candidate = start;
    candidate.fillerOffset = (low + high) / 2;
    const fs::path folder = fs::path(setting.workFolder) / ("candidate" + std::to_string(step));
    writeCandidate(sets, candidate, setting, folder);
    Evaluation evaluation((folder / "Data").string(), setting.language, (folder / "work").string());
    std::ostringstream ignored;
    evaluation.run(cases, ignored);
    // The tallies' percentages become shares. A kind without cases counts as 1.0, so that it never
    // is the worse rate in betterThan.
    candidate.accepted = evaluation.tallies().count("accept") ? evaluation.tallies().at("accept").rate() / 100 : 1.0;
    candidate.refused = evaluation.tallies().count("refuse") ? evaluation.tallies().at("refuse").rate() / 100 : 1.0;
    log << "recogniser calibration: filler offset " << candidate.fillerOffset << " accepts " << candidate.accepted
        << ", refuses " << candidate.refused << "\n" << std::flush;
    // The first candidate replaces `start` whatever rates that brought along, as they were not
    // measured here. The best is kept apart from the bisection because the last candidate may be
    // one that misses the target.
    if (!found || candidate.betterThan(best, setting.acceptTarget)) best = candidate;
    found = true;
    // A stronger filler (higher offset) refuses more and accepts less.
    const bool acceptsEnough = setting.acceptTarget > 0 ? candidate.accepted >= setting.acceptTarget
                                                        : candidate.accepted > candidate.refused;
    if (acceptsEnough) {
      // From a first candidate of -512, enough acceptance leads on to 0, too little to -1024.
      low = candidate.fillerOffset;
    } else {
      high = candidate.fillerOffset;
    }
    fs::remove_all(folder);
  }
  return best;
}

}  // namespace amtrain
