/*
 * Measures how the recogniser's rates change as the filler's weights move, one complete evaluation
 * a shift. The models file is read once as text, and each shift starts from that text, so shifts
 * do not add up. For each one a whole candidate language is written to its own folder, evaluated
 * there, printed as a row and deleted before the next begins.
 */
#include "amtrain/FillerSweep.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "amtrain/CandidateLanguage.h"

namespace amtrain {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFillerComponents = 40;  // the search treats a density of more than 40 as the filler

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the candidate's language folder under `folder`/Data/`language` (see CandidateLanguage).
void writeLanguage(const FillerSweep::Setting& setting, const std::string& models, const fs::path& folder) {
  // The copied description finds its models by file name in its own folder, so the shifted models
  // go beside it under that same name. The temporary stream closes at the end of its statement, so
  // the text is on file before CandidateLanguage reads it.
  const fs::path description = folder / "description";
  fs::create_directories(description);
  const fs::path original(setting.languageDescription);
  fs::copy_file(original, description / original.filename(), fs::copy_options::overwrite_existing);
  const std::string modelsName = nlohmann::json::parse(readText(original)).at("models").get<std::string>();
  std::ofstream(description / modelsName) << models;
  CandidateLanguage::write(setting.dataFolder, setting.language, description / original.filename(), folder);
}

}  // namespace

std::string FillerSweep::shiftedModels(const std::string& modelsJson, int shift) {
  auto file = nlohmann::ordered_json::parse(modelsJson);
  shiftFiller(file.at("models"), shift);
  return file.dump();
}

void FillerSweep::shiftFiller(nlohmann::ordered_json& models, int shift) {
  bool found = false;
  for (auto& density : models.at("densities")) {
    if (density.size() <= kFillerComponents) continue;
    // Element 0 is the log weight in 1/64 units, so a shift of 64 multiplies each weight by e.
    // Near the limit the sum saturates: -32700 shifted by -100 gives -32767.
    for (auto& component : density) component[0] = std::clamp(component[0].get<int>() + shift, -32767, 32767);
    found = true;
  }
  if (!found) throw std::runtime_error("the model set has no filler density");
}

void FillerSweep::run(const Setting& setting, const std::vector<Evaluation::Case>& cases,
                      const std::vector<int>& shifts, const std::vector<std::string>& rows, std::ostream& out) {
  const fs::path original(setting.languageDescription);
  const std::string modelsName = nlohmann::json::parse(readText(original)).at("models").get<std::string>();
  const std::string models = readText(original.parent_path() / modelsName);
  out << std::left << std::setw(14) << "filler shift";
  for (const auto& row : rows) out << std::right << std::setw(std::max<int>(10, static_cast<int>(row.size()) + 2)) << row;
  out << "\n";
  for (const int shift : shifts) {
    const fs::path folder = fs::path(setting.workFolder) / ("shift" + std::to_string(shift));
    writeLanguage(setting, shiftedModels(models, shift), folder);
    Evaluation evaluation((folder / "Data").string(), setting.language, (folder / "work").string(), true);
    // The failure listing is dropped; the tallies carry what the table needs.
    std::ostringstream ignored;
    evaluation.run(cases, ignored);
    out << std::left << std::setw(14) << shift << std::fixed << std::setprecision(1);
    for (const auto& row : rows) {
      const auto tally = evaluation.tallies().find(row);
      out << std::right << std::setw(std::max<int>(10, static_cast<int>(row.size()) + 2));
      // A row no case was counted under shows "-", which keeps it apart from a measured rate of
      // 0.0.
      if (tally == evaluation.tallies().end()) {
        out << "-";
      } else {
        out << tally->second.rate();
      }
    }
    out << "\n" << std::flush;
    fs::remove_all(folder);
  }
}

}  // namespace amtrain
