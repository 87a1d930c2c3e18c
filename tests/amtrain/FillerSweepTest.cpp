#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "amtrain/CandidateLanguage.h"
#include "amtrain/FillerSweep.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace filler_sweep_test {

namespace fs = std::filesystem;

// The bytes of a file.
std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only the density of more than 40 components is the filler; its weights move, clamped to int16.
TEST(FillerSweepTest, ShiftsOnlyTheFillersWeights) {
  nlohmann::json models = {{"models", {{"densities", nlohmann::json::array()}}}};
  auto& densities = models["models"]["densities"];
  densities.push_back(nlohmann::json::array({{-100, 0, 0}, {-200, 1, 1}}));
  nlohmann::json filler = nlohmann::json::array();
  for (int k = 0; k < 41; ++k) filler.push_back({k == 0 ? 32760 : -300 - k, k, k});
  densities.push_back(filler);
  const auto shifted = nlohmann::json::parse(amtrain::FillerSweep::shiftedModels(models.dump(), 40));
  const auto& out = shifted["models"]["densities"];
  EXPECT_EQ(out[0], densities[0]);
  EXPECT_EQ(out[1][0][0], 32767);
  EXPECT_EQ(out[1][5][0], -305 + 40);
  EXPECT_EQ(out[1][5][1], 5);
  densities.erase(1);
  EXPECT_THROW(amtrain::FillerSweep::shiftedModels(models.dump(), 40), std::runtime_error);
}

// A candidate is judged on the language the application ships: the data folder's dictionary and
// letter trees stay, the models are the candidate's.
TEST(CandidateLanguageTest, KeepsTheShippedDictionaryAndTreesAndTakesTheCandidatesModels) {
  const fs::path resources = PARLORA_RESOURCES_DIR;
  const fs::path shipped = resources / "Data" / "Lang";
  if (!fs::exists(shipped / "Dict" / "dict.bin")) GTEST_SKIP() << "no shipped language folder";
  const TempDir folder("filler-sweep");
  const fs::path description = folder.path() / "description";
  fs::create_directories(description);
  fs::copy_file(resources / "Data" / "english-language.json", description / "english-language.json");
  std::ofstream(description / "english-models.json")
      << amtrain::FillerSweep::shiftedModels(contentsOf(resources / "Data" / "english-models.json"), 100);
  amtrain::CandidateLanguage::write((resources / "Data").string(), "Lang", description / "english-language.json",
                                    folder.path());
  const fs::path written = folder.path() / "Data" / "Lang";
  for (const char* name : {"Dict/dict.bin", "Dict/phone.lis", "A.olmdtpm", "onewphone.list", "Models/fxmean.cb"}) {
    EXPECT_EQ(contentsOf(written / name), contentsOf(shipped / name)) << name;
  }
  // the filler's weights live among the mixtures: the shifted candidate's differ from the shipped ones
  bool anyDiffers = false;
  for (const auto& entry : fs::directory_iterator(shipped / "Models")) {
    anyDiffers = anyDiffers || contentsOf(entry.path()) != contentsOf(written / "Models" / entry.path().filename());
  }
  EXPECT_TRUE(anyDiffers);
}

}  // namespace filler_sweep_test
