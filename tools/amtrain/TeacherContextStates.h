#pragma once

#include <map>
#include <string>
#include <vector>

#include "amtrain/AcousticTrainer.h"
#include "amtrain/ContextTrees.h"
#include "amtrain/TeacherMapping.h"
#include "amtrain/TeacherModel.h"
#include "amtrain/TeacherModelSet.h"

namespace amtrain {

// Our tied states in context formed from the teacher's triphones: each leaf of our context trees
// pools the teacher senones of the triphones whose contexts fall in it, averages their codeword
// weights (each context weighted by its frames in our corpus) and becomes a mixture over its
// phone's codebooks as TeacherModelSet forms a context-independent state.
class TeacherContextStates {
 public:
  // Per leaf of `trees` (grown over `phoneNames`, ours), the teacher senones pooled into it and
  // their shares (summing to one). Each context (left, right) of a phone state that falls in the
  // leaf brings the senones of the teacher's triphones in that context, shared evenly, weighted
  // by the context's frames (`frames[phone * kStates + k]`); a leaf none of whose contexts has
  // frames takes all its contexts evenly. At a word's edge (our word boundary) a context is any
  // of the teacher's phones on that side, its triphones in the word-begin, word-end or
  // single-phone position; where the teacher has no such triphone, its context-independent
  // senone. Contexts with phones `phoneMap` (ours to the teacher's) lacks are left out.
  static std::vector<std::map<int, double>> pool(const ContextTrees& trees, const std::vector<std::string>& phoneNames,
                                                 const TeacherModel& teacher,
                                                 const std::map<std::string, std::string>& phoneMap,
                                                 const std::vector<AcousticTrainer::ContextFrames>& frames);

  // Gives every tied state of `trainer` (its context trees grown; `frames` as growContextTrees
  // counts them) the mixture of its pooled weights with up to `components` components. Returns
  // how many tied states were formed.
  static int form(AcousticTrainer& trainer, const TeacherModel& teacher, const TeacherMapping& mapping,
                  const std::map<std::string, std::string>& phoneMap,
                  const std::vector<AcousticTrainer::ContextFrames>& frames, int components);
};

}  // namespace amtrain
