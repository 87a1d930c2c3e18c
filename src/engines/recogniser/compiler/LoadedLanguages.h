#pragma once
#include <memory>
#include <string>

#include "engines/recogniser/compiler/CRecoDict.h"
#include "engines/recogniser/compiler/ModelSet.h"
#include "engines/recogniser/compiler/PackedVectorCache.h"

// The languages this process has read: a language's dictionary, letter-to-sound trees and model
// set are read from their files once and shared by every later compile. Before a language is
// handed out again, the sizes and modification times of its files are compared with those it was
// read from; a language whose files changed is read again.
class LoadedLanguages {
 public:
  // One language as read, never changed afterwards but for the packed forms it keeps.
  struct Language {
    CRecoDict dictionary;  // a copy of it carries its own entry cursor
    ModelSet models;
    mutable PackedVectorCache packedMeans, packedVariances;
  };

  // The language of `dataFolder`/`language` with the given dictionary and model folders and
  // dictionary flags, or null with `status` 2 when the dictionary fails, 5 for byte means with
  // add bias and 1 for any other fault of the model set (nothing is kept then).
  static std::shared_ptr<const Language> get(const std::string& dataFolder,
                                             const std::string& language,
                                             const std::string& dictFolder,
                                             const std::string& modelsFolder, int dictFlags,
                                             int& status);

  // How many languages are kept at most; the one used longest ago goes first.
  static constexpr size_t kKept = 4;
};
