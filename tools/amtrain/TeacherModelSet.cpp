/*
 * Builds a model's state mixtures out of a teacher's codebooks, and measures how far models' means
 * lie from aligned training frames. When forming, a phone map picks the teacher phone for each
 * model, a senone's codeword weights are fetched, the heaviest codewords of two streams are paired
 * into components, and these are set on the trainer. The comparison aligns each recording once
 * with a single aligner, sums frame-minus-mean residuals per model and state in parallel, then
 * merges them and prints one row per phone.
 */
#include "amtrain/TeacherModelSet.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "amtrain/FrameStatistics.h"
#include "amtrain/Parallel.h"

namespace amtrain {
namespace {

// Stream indices into the teacher's gaussians and weights; the third stream is not used here.
constexpr int kCepstrumStream = 0;
constexpr int kDeltaStream = 1;

// The codewords of a stream, heaviest first.
std::vector<int> heaviest(const std::vector<double>& weights, int count) {
  // Sorts indices rather than weights, since callers need the codeword numbers to look up the
  // Gaussians. A count above the number of codewords returns them all.
  std::vector<int> order(weights.size());
  for (std::size_t c = 0; c < order.size(); ++c) order[c] = static_cast<int>(c);
  const auto kept = std::min(static_cast<std::size_t>(count), order.size());
  auto heavier = [&](int a, int b) { return weights[static_cast<std::size_t>(a)] > weights[static_cast<std::size_t>(b)]; };
  std::partial_sort(order.begin(), order.begin() + static_cast<long>(kept), order.end(), heavier);
  order.resize(kept);
  return order;
}

std::vector<double> modelMean(const AcousticTrainer& m, int model, int k) {
  // The weighted sum is not divided by the total weight, so it is a mean only when the component
  // weights sum to one.
  std::vector<double> mean(static_cast<std::size_t>(m.dim()), 0.0);
  for (const auto& c : m.state(model, k).components()) {
    for (std::size_t j = 0; j < mean.size(); ++j) mean[j] += c.weight * c.mean[j];
  }
  return mean;
}

}  // namespace

std::map<std::string, std::string> TeacherModelSet::readPhoneMap(const std::string& path, const TeacherModel& teacher) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the phone map " + path);
  std::map<std::string, std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string ours;
    std::string theirs;
    // Skips blank lines, lines with a single field and comments; fields after the second are
    // ignored. A repeated first name replaces the earlier entry.
    if (!(fields >> ours >> theirs) || ours[0] == '#') continue;
    if (teacher.phone(theirs) < 0) throw std::runtime_error(path + ": the teacher has no phone " + theirs);
    out[ours] = theirs;
  }
  return out;
}

TeacherModelSet::Weights TeacherModelSet::weights(const TeacherModel& teacher, const std::map<int, double>& shares) {
  // Nothing is normalised here: each stream sums to one only if the shares do. With shares 0.75
  // and 0.25, a codeword weighing 0.4 and 0.8 in the two senones gets 0.3 + 0.2 = 0.5.
  Weights out(static_cast<std::size_t>(teacher.streams()),
              std::vector<double>(static_cast<std::size_t>(teacher.codewords()), 0.0));
  for (const auto& [senone, share] : shares) {
    for (int s = 0; s < teacher.streams(); ++s) {
      for (int c = 0; c < teacher.codewords(); ++c) {
        out[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)] += share * teacher.senoneWeight(senone, s, c);
      }
    }
  }
  return out;
}

std::vector<DiagonalMixture::Component> TeacherModelSet::mixture(const TeacherModel& teacher,
                                                                 const TeacherMapping& mapping, int phone,
                                                                 const Weights& weights, int components) {
  // enough codewords per stream that the products hold the heaviest `components`
  const int perStream = static_cast<int>(std::ceil(std::sqrt(2.0 * components))) + 1;
  // For 8 components perStream is ceil(sqrt(16)) + 1 = 5, giving up to 25 products to choose 8
  // from.
  const auto& cepWeights = weights[kCepstrumStream];
  const auto& delWeights = weights[kDeltaStream];
  std::vector<DiagonalMixture::Component> out;
  for (int a : heaviest(cepWeights, perStream)) {
    for (int b : heaviest(delWeights, perStream)) {
      const auto& g = teacher.gaussian(phone, kCepstrumStream, a);
      const auto& h = teacher.gaussian(phone, kDeltaStream, b);
      DiagonalMixture::Component c;
      // The streams are separate factors of the senone's likelihood, so a pair's weight is the
      // product: 0.3 and 0.5 give 0.15.
      c.weight = cepWeights[static_cast<std::size_t>(a)] * delWeights[static_cast<std::size_t>(b)];
      c.mean = mapping.mean(g.mean, h.mean);
      c.variance = mapping.variance(g.variance, h.variance);
      out.push_back(std::move(c));
    }
  }
  // Stable, so products of equal weight stay in the order of the loops above and the choice at the
  // cut does not vary.
  std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.weight > y.weight; });
  out.resize(std::min(out.size(), static_cast<std::size_t>(components)));
  double total = 0;
  for (const auto& c : out) total += c.weight;
  // Dropping the lighter products loses weight, so the rest is scaled back to one: kept weights
  // 0.15 and 0.05 become 0.75 and 0.25.
  for (auto& c : out) c.weight /= total;
  return out;
}

int TeacherModelSet::form(AcousticTrainer& trainer, const TeacherModel& teacher, const TeacherMapping& mapping,
                          const std::map<std::string, std::string>& phoneMap, int components) {
  const auto& names = trainer.phoneNames();
  int formed = 0;
  for (int model = 0; model < trainer.modelCount(); ++model) {
    if (model == trainer.fillerPhone()) continue;
    // Silence has a model number of its own and is looked up as "sil" instead of through the
    // trainer's phone names.
    const std::string ours = model == trainer.silenceModel() ? "sil" : names[static_cast<std::size_t>(model)];
    const auto found = phoneMap.find(ours);
    // A phone absent from the map keeps the states it had and is not counted.
    if (found == phoneMap.end()) continue;
    // The map must have been checked against this same teacher, as readPhoneMap does; an unknown
    // name would give -1 and a negative senone number.
    const int p = teacher.phone(found->second);
    for (int k = 0; k < AcousticTrainer::kStates; ++k) {
      // Context-independent senones are numbered phone * 3 + state, so state 1 of teacher phone 4
      // is senone 13, taken with its full share.
      const auto own = weights(teacher, {{p * TeacherModel::kStates + k, 1.0}});
      trainer.setState(model, k, mixture(teacher, mapping, p, own, components));
    }
    ++formed;
  }
  return formed;
}

void TeacherModelSet::comparePhoneMeans(const std::vector<std::pair<std::string, const AcousticTrainer*>>& models,
                                        const AcousticTrainer& aligner, const TrainingCorpus& corpus, int threads,
                                        std::ostream& log) {
  const auto& utts = corpus.utterances();
  const int dim = aligner.dim();
  const auto stateCount = static_cast<std::size_t>(aligner.stateCount());
  // per recording: its frames' spread, and per model and state the sum of (frame - the model's
  // mean as compensated for the recording's noise) and the frame count
  struct Sums {
    FrameStatistics all;
    std::vector<std::vector<std::vector<double>>> residual;  // [model][state][coefficient]
    std::vector<double> frames;                              // [state]
  };
  std::vector<Sums> sums(utts.size());
  // Each task writes only its own element of sums, so no lock is needed.
  parallelFor(static_cast<int>(utts.size()), threads, [&](int i) {
    const auto& u = utts[static_cast<std::size_t>(i)];
    auto& out = sums[static_cast<std::size_t>(i)];
    std::vector<int> states;
    // A recording without speech or without an alignment leaves its frames vector empty, which is
    // how the merge below recognises and skips it.
    if (u.pronunciation.empty() || aligner.align(u.features, u.pronunciation, &states) == -std::numeric_limits<double>::infinity()) return;
    out.all = FrameStatistics(dim);
    out.frames.assign(stateCount, 0.0);
    for (std::size_t t = 0; t < states.size(); ++t) {
      out.all.add(u.features.frame(static_cast<int>(t)), dim);
      out.frames[static_cast<std::size_t>(states[t])] += 1;
    }
    for (const auto& model : models) {
      // The compensated means differ from recording to recording, so residuals are summed instead
      // of comparing one overall frame mean with one model mean.
      const AcousticTrainer compensated = model.second->compensatedFor(u.features, &u.pronunciation);
      std::vector<std::vector<double>> residual(stateCount);
      for (std::size_t t = 0; t < states.size(); ++t) {
        const int s = states[t];
        auto& r = residual[static_cast<std::size_t>(s)];
        // Computed once per state, on its first frame; states the recording never visits keep an
        // empty vector. State number 7 splits into model 2, state 1.
        if (r.empty()) r = modelMean(compensated, s / AcousticTrainer::kStates, s % AcousticTrainer::kStates);
      }
      for (std::size_t s = 0; s < stateCount; ++s) {
        // With a mean of 10 over three frames this starts at -30; adding frames 12, 11 and 13
        // below leaves 6, the sum of the three differences.
        for (auto& v : residual[s]) v = -v * out.frames[s];  // minus the mean once per frame
      }
      for (std::size_t t = 0; t < states.size(); ++t) {
        const std::int16_t* x = u.features.frame(static_cast<int>(t));
        auto& r = residual[static_cast<std::size_t>(states[t])];
        for (int j = 0; j < dim; ++j) r[static_cast<std::size_t>(j)] += x[j];
      }
      out.residual.push_back(std::move(residual));
    }
  });
  FrameStatistics all(dim);
  std::vector<std::vector<std::vector<double>>> residual(models.size(),
                                                         std::vector<std::vector<double>>(stateCount, std::vector<double>(static_cast<std::size_t>(dim), 0.0)));
  std::vector<double> frames(stateCount, 0.0);
  // Merging one after another in corpus order keeps the floating-point sums independent of how the
  // threads were scheduled.
  for (const auto& s : sums) {
    if (s.frames.empty()) continue;
    all.add(s.all);
    for (std::size_t k = 0; k < stateCount; ++k) {
      frames[k] += s.frames[k];
      for (std::size_t m = 0; m < models.size(); ++m) {
        const auto& r = s.residual[m][k];
        // An empty vector, from a state without frames in this recording, adds nothing.
        for (std::size_t j = 0; j < r.size(); ++j) residual[m][k][j] += r[j];
      }
    }
  }
  log << "per-phone distance of our features' means from the models' as compensated for each recording's noise "
         "(standard deviations over all frames, rms over the coefficients):\nphone frames";
  for (const auto& model : models) log << " " << model.first;
  log << "\n";
  std::vector<double> total(models.size(), 0.0);
  double allFrames = 0;
  for (int model = 0; model < aligner.modelCount(); ++model) {
    if (model == aligner.fillerPhone()) continue;
    double count = 0;
    std::vector<double> distance(models.size(), 0.0);
    for (int k = 0; k < AcousticTrainer::kStates; ++k) {
      const auto s = static_cast<std::size_t>(model * AcousticTrainer::kStates + k);
      if (frames[s] == 0) continue;
      for (std::size_t m = 0; m < models.size(); ++m) {
        double squares = 0;
        for (std::size_t j = 0; j < static_cast<std::size_t>(dim); ++j) {
          // The mean residual in standard deviations: 6 over 3 frames with variance 16 is 2 / 4 =
          // 0.5. The floor of 1 keeps a nearly constant coefficient from dominating the distance.
          const double d = residual[m][s][j] / frames[s] / std::sqrt(std::max(1.0, all.variance(j)));
          squares += d * d;
        }
        // Weighted by the state's frames, so that dividing by count gives a frame-weighted average
        // over the phone's states.
        distance[m] += frames[s] * std::sqrt(squares / dim);
      }
      count += frames[s];
    }
    if (count == 0) continue;
    const std::string name = model == aligner.silenceModel() ? "sil" : aligner.phoneNames()[static_cast<std::size_t>(model)];
    log << name << " " << static_cast<long>(count);
    for (std::size_t m = 0; m < models.size(); ++m) {
      log << " " << std::fixed << std::setprecision(2) << distance[m] / count << std::defaultfloat;
      // Adds the undivided sum, so the last row averages over frames and not over phones: 100
      // frames at 1.0 and 300 at 2.0 give 1.75.
      total[m] += distance[m];
    }
    log << "\n";
    allFrames += count;
  }
  log << "all " << static_cast<long>(allFrames);
  // The lower bound of 1 prints zeros instead of dividing by zero when no recording was aligned.
  for (double d : total) log << " " << std::fixed << std::setprecision(2) << d / std::max(1.0, allFrames) << std::defaultfloat;
  log << "\n" << std::flush;
}

}  // namespace amtrain
