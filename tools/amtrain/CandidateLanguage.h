#pragma once

#include <filesystem>
#include <string>

namespace amtrain {

// A language folder for a candidate model set, as the application would ship it: the data
// folder's own language (its whole dictionary, letter trees and word lists, which `langkit write
// --dictionary` made) with the models that the candidate's description writes.
class CandidateLanguage {
 public:
  // Writes `folder`/Data/`language` from `dataFolder`/`language` and the models of `description`
  // (a language description whose models file lies beside it); throws std::runtime_error when
  // the description cannot be read or written.
  static void write(const std::string& dataFolder, const std::string& language,
                    const std::filesystem::path& description, const std::filesystem::path& folder);
};

}  // namespace amtrain
