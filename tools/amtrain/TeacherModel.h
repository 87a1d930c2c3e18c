#pragma once

#include <string>
#include <vector>

namespace amtrain {

// A phonetically tied mixture model in the binary files of Debian's `pocketsphinx-en-us` (means,
// variances, sendump, mdef), read at training time as a teacher: one codebook of Gaussians per
// context-independent phone and feature stream (cepstra, deltas, accelerations of 13 liftered,
// mean-normalised cepstra at 16 kHz), and per senone a weight for every codeword of its phone's
// codebook in each stream. Every senone is kept: the context-independent ones first (three per
// phone), then those its triphones are tied to; a triphone's senones use its base phone's codebooks.
class TeacherModel {
 public:
  static constexpr int kStreamLength = 13;
  static constexpr int kStates = 3;

  // Where in its word a triphone stands: its contexts on a side at a word's edge are the
  // neighbouring word's phones (or silence).
  enum class Position { kWithin = 0, kBegin = 1, kEnd = 2, kSingle = 3 };
  struct Triphone {
    int base;
    int left;
    int right;
    Position position;
    int senones[kStates];
  };

  struct Gaussian {
    std::vector<double> mean;      // kStreamLength values
    std::vector<double> variance;
  };

  // Reads the model folder; throws std::runtime_error for a missing or malformed file.
  static TeacherModel load(const std::string& folder);

  const std::vector<std::string>& phones() const { return phones_; }
  int phone(const std::string& name) const;  // -1 when the model has no such phone
  int streams() const { return streams_; }
  int codewords() const { return codewords_; }
  // Codeword c of phone p's codebook in stream s.
  const Gaussian& gaussian(int p, int s, int c) const;
  // Mixture weight (summing to one over the codewords) of codeword c in stream s of state k of phone p.
  double weight(int p, int k, int s, int c) const { return senoneWeight(p * kStates + k, s, c); }
  int senoneCount() const { return senones_; }
  // The same for any senone (a context-independent one's number is phone * kStates + state).
  double senoneWeight(int senone, int s, int c) const;
  const std::vector<Triphone>& triphones() const { return triphones_; }
  // The triphones of the base phone in that position with those contexts; a context of -1 stands
  // for any phone.
  std::vector<const Triphone*> triphones(int base, int left, int right, Position position) const;

 private:
  std::vector<std::string> phones_;
  int streams_ = 0;
  int codewords_ = 0;
  int senones_ = 0;
  std::vector<Gaussian> gaussians_;  // [phone][stream][codeword]
  std::vector<double> weights_;      // [senone][stream][codeword]
  std::vector<Triphone> triphones_;  // ordered by base, position, left, right
};

}  // namespace amtrain
