#pragma once

#include <string>
#include <vector>

namespace amtrain {

// A phonetically tied mixture model in the binary files of Debian's `pocketsphinx-en-us` (means,
// variances, sendump, mdef), read at training time as a teacher: one codebook of Gaussians per
// context-independent phone and feature stream (cepstra, deltas, accelerations of 13 liftered,
// mean-normalised cepstra at 16 kHz), and per senone a weight for every codeword of its phone's
// codebook in each stream. Only the context-independent senones are kept (three per phone).
class TeacherModel {
 public:
  static constexpr int kStreamLength = 13;
  static constexpr int kStates = 3;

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
  double weight(int p, int k, int s, int c) const;

 private:
  std::vector<std::string> phones_;
  int streams_ = 0;
  int codewords_ = 0;
  std::vector<Gaussian> gaussians_;  // [phone][stream][codeword]
  std::vector<double> weights_;      // [phone][state][stream][codeword]
};

}  // namespace amtrain
