/*
 * Splits the recordings into groups and trains one model set on each, starting from a joint model.
 * The first grouping is k-means on average cepstra; after training, each spoken recording moves to
 * the set that scores its own words best, and the sets are trained again. The cluster vector links
 * the two halves: training reads it as a mask, reassignment rewrites it.
 */
#include "amtrain/SpeakerSets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "amtrain/Parallel.h"

namespace amtrain {
namespace {

constexpr int kMeansIterations = 10;
constexpr int kReassignments = 2;

// The mean static cepstrum of a recording without c0 (its loudness).
std::vector<double> shapeOf(const FeatureSequence& f) {
  // The static coefficients are the first half of the frame. Index 0 is skipped, so coefficient j
  // is stored at j - 1 and the result has n - 1 values.
  const int n = f.dim / 2;
  std::vector<double> mean(static_cast<std::size_t>(n - 1), 0.0);
  for (int t = 0; t < f.frames(); ++t) {
    for (int j = 1; j < n; ++j) mean[static_cast<std::size_t>(j - 1)] += f.frame(t)[j];
  }
  for (double& v : mean) v /= std::max(1, f.frames());
  return mean;
}

// The squared distance is enough, as it is only compared.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (std::size_t j = 0; j < a.size(); ++j) d += (a[j] - b[j]) * (a[j] - b[j]);
  return d;
}

// On a tie the lowest index wins.
int nearest(const std::vector<double>& shape, const std::vector<std::vector<double>>& centres) {
  int found = 0;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t s = 0; s < centres.size(); ++s) {
    const double d = distance(shape, centres[s]);
    if (d < best) {
      best = d;
      found = static_cast<int>(s);
    }
  }
  return found;
}

// k-means over the recordings' shapes, one cluster a set.
std::vector<int> clustersByShape(const TrainingCorpus& corpus, int sets) {
  const auto& utts = corpus.utterances();
  std::vector<std::vector<double>> shapes;
  for (const auto& u : utts) shapes.push_back(shapeOf(u.features));
  std::vector<std::vector<double>> centres;
  // The starting centres are recordings spread evenly through the corpus, which makes the result
  // repeatable: 10 recordings and 3 sets give recordings 0, 3 and 6. The corpus must not be empty.
  for (int s = 0; s < sets; ++s) centres.push_back(shapes[static_cast<std::size_t>(s) * shapes.size() / static_cast<std::size_t>(sets)]);
  std::vector<int> cluster(utts.size(), 0);
  for (int iteration = 0; iteration < kMeansIterations; ++iteration) {
    for (std::size_t i = 0; i < shapes.size(); ++i) cluster[i] = nearest(shapes[i], centres);
    for (int s = 0; s < sets; ++s) {
      std::vector<double> sum(shapes.front().size(), 0.0);
      double count = 0;
      for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (cluster[i] != s) continue;
        for (std::size_t j = 0; j < sum.size(); ++j) sum[j] += shapes[i][j];
        count += 1;
      }
      // A cluster left without recordings keeps its old centre, avoiding a division by zero.
      if (count > 0) {
        for (double& v : sum) v /= count;
        centres[static_cast<std::size_t>(s)] = sum;
      }
    }
  }
  return cluster;
}

}  // namespace

std::vector<AcousticTrainer> SpeakerSets::train(const AcousticTrainer& joint, const TrainingCorpus& corpus, int sets,
                                                int rounds, int threads, std::ostream& log) {
  const auto& utts = corpus.utterances();
  std::vector<int> cluster = clustersByShape(corpus, sets);
  std::vector<AcousticTrainer> out;
  for (int pass = 0; pass <= kReassignments; ++pass) {
    // Every pass starts afresh from the joint model, so nothing learnt from an earlier grouping
    // carries over.
    out.assign(static_cast<std::size_t>(sets), joint);
    for (int s = 0; s < sets; ++s) {
      std::vector<char> use(utts.size());
      for (std::size_t i = 0; i < utts.size(); ++i) use[i] = cluster[i] == s ? 1 : 0;
      log << "set " << s << ": " << std::count(use.begin(), use.end(), 1) << " recordings\n";
      out[static_cast<std::size_t>(s)].fitToCompensation(corpus, rounds, log, &use);
    }
    // There are three trainings and two regroupings; stopping here keeps the returned sets in step
    // with the grouping they were trained on.
    if (pass == kReassignments) break;
    parallelFor(static_cast<int>(utts.size()), threads, [&](int i) {
      const auto& u = utts[static_cast<std::size_t>(i)];
      // Non-speech has no words to align and stays in its k-means cluster.
      if (u.pronunciation.empty()) return;
      double best = -std::numeric_limits<double>::infinity();
      for (int s = 0; s < sets; ++s) {
        const double score = out[static_cast<std::size_t>(s)].compensatedFor(u.features, &u.pronunciation).align(u.features, u.pronunciation, nullptr);
        // If no set gives a score above minus infinity, the recording keeps its cluster. Each
        // thread writes just its own recording's entry and only reads the sets.
        if (score > best) {
          best = score;
          cluster[static_cast<std::size_t>(i)] = s;
        }
      }
    });
  }
  return out;
}

}  // namespace amtrain
