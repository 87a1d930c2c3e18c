// The model part of the recogniser's working memory, as read from a
// compiled grammar folder by load_models (ModelLoader.h).
//
// Blocks hold the values of their file after its first value (the count or
// the total T), so positions stored in one file index its block directly:
// - network: HMM total, symbol count, word count, set count, HMM entries per
//   set, start-list position, stop-list position, symbol positions, lists and
//   symbols (see the grammar compiler's OutputGrammar.h);
// - hmms: per record its position, then records of transition position and
//   one density number per emitting state;
// - densityPositions[d]: position of density d in `mixtures` (stored unsigned, as
//   the counts are, so a mixture block may hold up to 65535 values), where a density
//   is its component count n then n triples (log weight, mean, variance);
// - means / baseMeans: meanCount x dim values (unpacked to 16 bits);
// - variances: varianceCount x dim scaled inverse variances;
// - gconsts: one Gaussian constant per variance.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace asr {

struct RecoModels {
  static constexpr int kPhoneSlots = 100;
  using PhoneName = std::array<char, 6>;

  std::array<std::int16_t, kPhoneSlots> hmmToPhone{};
  std::array<PhoneName, kPhoneSlots> phoneNames{};
  std::int16_t staticCount = 0;

  std::vector<std::int16_t> network;
  std::vector<std::int16_t> hmms;
  std::vector<std::int16_t> means;      // working copy, the one scored
  std::vector<std::int16_t> baseMeans;  // as loaded
  std::vector<std::int16_t> variances;
  std::vector<std::int16_t> transitions;
  std::vector<std::uint16_t> densityPositions;
  std::vector<std::int16_t> mixtures;
  std::vector<std::int16_t> gconsts;
  std::vector<std::int16_t> perMeanCache;  // one value per mean, 0 at load; the search's score cache

  std::vector<std::int16_t> meanShifts;      // dim values, empty when nothing is packed
  std::vector<std::int16_t> varianceShifts;  // dim values, empty when nothing is packed

  std::int16_t densityCount = 0;
  std::int16_t meanCount = 0;
  std::int16_t varianceCount = 0;
  std::vector<std::string> wordNames;

  int dim() const { return 2 * staticCount; }
  bool hasNetwork() const { return !network.empty(); }
  // Network header fields (valid when hasNetwork()).
  std::int16_t hmmTotal() const { return network[0]; }
  std::int16_t symbolCount() const { return network[1]; }
  std::int16_t wordCount() const { return network[2]; }
};

}  // namespace asr
