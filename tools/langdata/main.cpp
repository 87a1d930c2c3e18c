// langdata: writes the recogniser's English language folder.
//   langdata DATA_DIR [LANG]   writes DATA_DIR/LANG (default "Lang") with its "Dict" and
//                              "Models" subfolders.
#include <filesystem>
#include <iostream>

#include "EnglishLanguage.h"
#include "PlaceholderModels.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: langdata DATA_DIR [LANG]\n";
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / (argc == 3 ? argv[2] : "Lang");
  std::error_code ec;
  std::filesystem::create_directories(folder / "Dict", ec);
  std::filesystem::create_directories(folder / "Models", ec);
  if (ec) {
    std::cerr << "langdata: cannot create " << folder << ": " << ec.message() << "\n";
    return 1;
  }
  const LanguageWriter language = EnglishLanguage::build();
  std::string error;
  if (!language.write(folder.string(), error)) {
    std::cerr << "langdata: " << error << "\n";
    return 1;
  }
  const auto& phones = EnglishLanguage::phones();
  const auto models = PlaceholderModels::build(phones.size(), phones.size() - 1);
  if (!ModelSetWriter::write((folder / "Models").string(), models)) {
    std::cerr << "langdata: cannot write the model set in " << folder << "\n";
    return 1;
  }
  std::cout << "langdata: wrote " << folder.string() << " (" << language.words.size()
            << " dictionary entries, " << phones.size() << " phones, placeholder models)\n";
  return 0;
}
