#pragma once
#include "engines/recogniser/compiler/ModelSetWriter.h"

// A placeholder acoustic model set (not trained): one monophone HMM per phone with three
// emitting states (one for the filler), two model sets, two-component mixtures whose means and
// variances are derived deterministically from the phone, state and set numbers, a filler
// density of 48 components and a three-state silence.
class PlaceholderModels {
 public:
  static ModelSetWriter::Description build(size_t phoneCount, size_t fillerPhone);
};
