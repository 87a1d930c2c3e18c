#pragma once

#include <cstdint>
#include <vector>

namespace amtrain {

// A mixture of diagonal Gaussians over int16 feature vectors, scored as the recogniser scores a
// density: by its best component alone. Trained by hard assignment (each frame to its best
// component), the re-estimation that matches best-component scoring, and grown by splitting.
class DiagonalMixture {
 public:
  // The smallest variance: the recogniser's inverse variance 2^31 / variance must fit int16.
  static constexpr double kMinVariance = 300.0 * 300.0;

  struct Component {
    double weight = 1.0;
    std::vector<double> mean;
    std::vector<double> variance;
    double logNorm = 0.0;  // ln(weight) - 0.5 * sum ln(2 pi variance)
  };

  explicit DiagonalMixture(int dim) : dim_(dim), floor_(static_cast<std::size_t>(dim), kMinVariance),
                                      ceiling_(static_cast<std::size_t>(dim), 1e18) {}

  // Per-coefficient limits of the variances (each floor at least kMinVariance). The compiled
  // grammar packs every coefficient's inverse variances to 8 bits with one shift, so an inverse
  // variance far below the largest of its coefficient would be coded as 0: the limits keep their
  // spread within what the packing holds.
  void setLimits(const std::vector<double>& floor, const std::vector<double>& ceiling);

  // Natural-log likelihood of the best component; its index goes to `best` when given. With
  // `first`, only the first that many components compete.
  double score(const std::int16_t* x, int* best = nullptr, int first = -1) const;
  // Orders the components by weight, the heaviest first.
  void heaviestFirst();
  // Starts from one component when empty, then runs `iterations` hard-assignment passes.
  void estimate(const std::vector<const std::int16_t*>& frames, int iterations);
  // Splits the heaviest components (mean +- 0.2 standard deviations) until `count` are reached.
  void split(int count);

  // Replaces the components (variances within the limits, heaviest first).
  void assign(std::vector<Component> components);
  // Gives component k a new mean and variance (within the limits), keeping its weight.
  void reshape(int k, const std::vector<double>& mean, const std::vector<double>& variance);

  int dim() const { return dim_; }
  const std::vector<Component>& components() const { return components_; }

 private:
  void initialise(const std::vector<const std::int16_t*>& frames);
  void reestimate(const std::vector<const std::int16_t*>& frames);
  static void normalise(Component& c);

  double limited(double variance, std::size_t j) const;

  int dim_;
  std::vector<double> floor_;
  std::vector<double> ceiling_;
  std::vector<Component> components_;
};

}  // namespace amtrain
