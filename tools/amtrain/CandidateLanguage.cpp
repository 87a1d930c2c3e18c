/*
 * Builds a complete language folder by copying an existing language and replacing its models with
 * those written from a description, using a scratch folder that is deleted at the end.
 */
#include "amtrain/CandidateLanguage.h"

#include <stdexcept>

#include "langkit/LanguageDescription.h"

namespace amtrain {

void CandidateLanguage::write(const std::string& dataFolder, const std::string& language,
                              const std::filesystem::path& description, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  LanguageDescription candidate;
  std::string error;
  const fs::path written = folder / "written";
  // Load and write share `error`; failing here leaves any earlier copy of the language untouched.
  if (!LanguageDescription::load(description, candidate, error) || !candidate.write(written, error)) {
    throw std::runtime_error(error);
  }
  const fs::path lang = folder / "Data" / language;
  fs::remove_all(lang);
  fs::create_directories(lang.parent_path());
  fs::copy(fs::path(dataFolder) / language, lang, fs::copy_options::recursive);
  fs::remove_all(lang / "Models");
  fs::copy(written / "Models", lang / "Models", fs::copy_options::recursive);
  fs::remove_all(written);
}

}  // namespace amtrain
