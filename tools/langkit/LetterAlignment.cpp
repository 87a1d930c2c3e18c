/*
 * Learns which phones each letter stands for and splits a word's phones among its letters, giving
 * each letter none ("_"), one ("k") or two ("k_s"). learn() starts from costs guessed by position,
 * then repeatedly aligns the words with align() and turns the counts of the result into new costs.
 * A cost is a negative logarithm of a share, so the smallest sum is the likeliest alignment.
 * Before learn() has run, only alignments of exactly one phone per letter are possible.
 */
#include "LetterAlignment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr int kRounds = 6;
constexpr double kUnseenCost = 12.0;  // a single phone no alignment gave this letter yet
constexpr double kPairMinimum = 20;   // alignments a two-phone output needs to be kept
}  // namespace

LetterAlignment::LetterAlignment(const std::string& letters, size_t maxPairs)
    : letters_(letters), maxPairs_(maxPairs), costs_(letters.size()) {}

double LetterAlignment::cost(char letter, const std::string& output) const {
  const auto place = letters_.find(letter);
  if (place == std::string::npos) return kNever;
  const Costs& c = costs_[place];
  auto it = c.find(output);
  if (it != c.end()) return it->second;
  // A single phone missing from the table stays possible at a high price, but a missing pair or a
  // missing "_" is ruled out. A pair dropped from a letter's costs therefore cannot come back in a
  // later round.
  return output.find('_', 1) == std::string::npos && output != "_" ? kUnseenCost : kNever;
}

void LetterAlignment::startingCosts(const std::vector<LanguageWriter::Word>& words) {
  // A letter and a phone at about the same share of their word count together; a letter also
  // counts once as silent, and with each pair of neighbouring phones near it, weakly.
  std::vector<std::map<std::string, double>> counts(letters_.size());
  for (const auto& w : words) {
    const double n = static_cast<double>(w.spelling.size());
    const double m = static_cast<double>(w.phones.size());
    for (size_t i = 0; i < w.spelling.size(); ++i) {
      const auto place = letters_.find(w.spelling[i]);
      if (place == std::string::npos) continue;
      auto& c = counts[place];
      c["_"] += 0.5;
      // The middle of the letter is scaled to the phone positions. For letter 1 of 4 with 3 phones
      // it is 1.5 * 3 / 4 = 1.125, so phones 0 and 1 are counted, and of the pairs only the one
      // starting at phone 0.
      const double centre = (static_cast<double>(i) + 0.5) * m / n;
      for (size_t j = 0; j < w.phones.size(); ++j) {
        if (std::abs(static_cast<double>(j) + 0.5 - centre) <= 1.0) c[w.phones[j]] += 1.0;
        if (j + 1 < w.phones.size() && std::abs(static_cast<double>(j) + 1.0 - centre) <= 0.5) {
          c[w.phones[j] + "_" + w.phones[j + 1]] += 0.05;
        }
      }
    }
  }
  // Pairs are kept whatever their count here: at 0.05 a sighting, one would need 400 to reach
  // kPairMinimum.
  costsFromCounts(counts, true);
}

void LetterAlignment::costsFromCounts(const std::vector<std::map<std::string, double>>& counts,
                                      bool keepPairs) {
  for (size_t l = 0; l < counts.size(); ++l) {
    double total = 0;
    for (const auto& [name, n] : counts[l]) total += n;
    Costs next;
    for (const auto& [name, n] : counts[l]) {
      const bool pair = name != "_" && name.find('_', 1) != std::string::npos;
      if (pair && !keepPairs && n < kPairMinimum) continue;
      // With 30 uses out of 39 the cost is -log(30.01 / 40), about 0.29. The added 1.0 keeps the
      // share below one, so costs stay positive.
      next[name] = -std::log((n + 0.01) / (total + 1.0));
    }
    costs_[l] = std::move(next);
  }
}

bool LetterAlignment::align(const LanguageWriter::Word& word, Outputs& outputs) const {
  const size_t n = word.spelling.size(), m = word.phones.size();
  outputs.clear();
  // A letter takes at most two phones, so more than twice as many phones as letters cannot be
  // placed.
  if (m > 2 * n) return false;
  // best[i][j]: the cheapest alignment of the first i letters with the first j phones.
  std::vector<std::vector<double>> best(n + 1, std::vector<double>(m + 1, kNever));
  std::vector<std::vector<int>> took(n + 1, std::vector<int>(m + 1, -1));
  best[0][0] = 0;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j <= m; ++j) {
      if (best[i][j] == kNever) continue;
      for (size_t k = 0; k <= 2 && j + k <= m; ++k) {
        std::string name = k == 0 ? "_" : word.phones[j];
        if (k == 2) name += "_" + word.phones[j + 1];
        const double c = best[i][j] + cost(word.spelling[i], name);
        // On equal cost the strict comparison keeps the earlier candidate, the one where this
        // letter takes more phones, since j rises.
        if (c < best[i + 1][j + k]) {
          best[i + 1][j + k] = c;
          took[i + 1][j + k] = static_cast<int>(k);
        }
      }
    }
  }
  if (best[n][m] == kNever) return false;
  outputs.assign(n, "_");
  // Walks back from the full word, undoing each letter's choice. For "BOX" with "b aa k s", X took
  // two, so j drops from 4 to 2 and its output is "k_s".
  for (size_t i = n, j = m; i > 0; --i) {
    const auto k = static_cast<size_t>(took[i][j]);
    j -= k;
    if (k >= 1) outputs[i - 1] = word.phones[j];
    if (k == 2) outputs[i - 1] += "_" + word.phones[j + 1];
  }
  return true;
}

void LetterAlignment::learn(const std::vector<LanguageWriter::Word>& words) {
  startingCosts(words);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::map<std::string, double>> counts(letters_.size());
    std::map<std::string, double> pairUse;
    Outputs outputs;
    for (const auto& w : words) {
      if (!align(w, outputs)) continue;
      for (size_t i = 0; i < outputs.size(); ++i) {
        // find() cannot fail here, because align() refuses a word with a letter outside the
        // alphabet: each of its outputs costs infinity.
        counts[letters_.find(w.spelling[i])][outputs[i]] += 1.0;
        if (outputs[i] != "_" && outputs[i].find('_', 1) != std::string::npos) pairUse[outputs[i]] += 1.0;
      }
    }
    // The last rounds keep only the most used two-phone outputs.
    if (round >= kRounds - 2) {
      // Negated counts sort the most used pairs first, with ties settled by name. Use is summed
      // over all letters, and pairs ranked past maxPairs_ are erased from each letter, so
      // pairNames() returns at most maxPairs_ names. The final round aligns again with the reduced
      // set.
      std::vector<std::pair<double, std::string>> ranked;
      for (const auto& [name, n] : pairUse) ranked.emplace_back(-n, name);
      std::sort(ranked.begin(), ranked.end());
      for (size_t r = maxPairs_; r < ranked.size(); ++r) {
        for (auto& c : counts) c.erase(ranked[r].second);
      }
    }
    costsFromCounts(counts, false);
  }
}

std::vector<std::string> LetterAlignment::pairNames() const {
  std::set<std::string> names;
  for (const auto& c : costs_) {
    for (const auto& [name, cost] : c) {
      if (name != "_" && name.find('_', 1) != std::string::npos) names.insert(name);
    }
  }
  return {names.begin(), names.end()};
}
