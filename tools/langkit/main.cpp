// langkit: writes the recogniser's language data from readable descriptions.
//   langkit write DESCRIPTION.json OUT_DIR [--dictionary PLAIN.dict]
//     writes the language folder OUT_DIR: "cAttValue.txt", "onewphone.list", the letter trees,
//     "Dict/phone.lis", "Dict/dict.bin" and the model set in "Models". With a plain dictionary,
//     the letter trees are learnt from its words and the dictionary holds them all (the
//     description's own words keep their pronunciations); the trees' results on the words held
//     out of their training are printed.
//   langkit dict PLAIN.dict OUT_DIR --language DESCRIPTION.json
//     converts a plain "WORD PH1 PH2 ..." dictionary into OUT_DIR/phone.lis and OUT_DIR/dict.bin,
//     coded against the letter-to-sound rules of the described language, whose own words stay.
// Exit status: 0 done, 1 failed, 64 wrong arguments.
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "DictionaryConverter.h"
#include "DictionaryLanguage.h"
#include "LanguageDescription.h"

namespace {
constexpr int kUsage = 64;

int usage() {
  std::cerr << "usage: langkit write DESCRIPTION.json OUT_DIR [--dictionary PLAIN.dict]\n"
               "       langkit dict PLAIN.dict OUT_DIR --language DESCRIPTION.json\n";
  return kUsage;
}

int failed(const std::string& error) {
  std::cerr << "langkit: " << error << "\n";
  return 1;
}

double percent(size_t part, size_t whole) { return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / whole; }

int writeLanguage(const std::string& description, const std::string& folder, const std::string& plain) {
  LanguageDescription d;
  std::string error;
  if (!LanguageDescription::load(description, d, error)) return failed(error);
  if (!plain.empty()) {
    DictionaryLanguage::Report r;
    if (!DictionaryLanguage::build(d.language, plain, r, error)) return failed(error);
    std::cout << std::fixed << std::setprecision(1) << "langkit: letter trees learnt from " << r.trained
              << " words; on " << r.heldOut << " held-out words " << percent(r.wordsRight, r.heldOut)
              << " % entirely right, " << 100.0 - percent(r.phoneErrors, r.phones) << " % of phones right; "
              << r.added << " pronunciations from " << plain << ", " << r.skipped << " skipped\n";
  }
  if (!d.write(folder, error)) return failed(error);
  std::cout << "langkit: wrote " << folder << " (" << d.language.phones.size() << " phones, "
            << d.language.words.size() << " dictionary entries, " << d.models.densities.size()
            << " densities)\n";
  return 0;
}

int convertDictionary(const std::string& plain, const std::string& folder, const std::string& description) {
  LanguageDescription d;
  std::string error;
  if (!LanguageDescription::load(description, d, error)) return failed(error);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  DictionaryConverter::Summary summary;
  if (ec || !DictionaryConverter::convert(d.language, plain, folder, summary, error)) {
    return failed(ec ? "cannot create " + folder + ": " + ec.message() : error);
  }
  std::cout << "langkit: " << summary.added << " pronunciations from " << plain << ", "
            << summary.skipped << " skipped, written to " << folder << "\n";
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "write") return writeLanguage(args[1], args[2], "");
  if (args.size() == 5 && args[0] == "write" && args[3] == "--dictionary") {
    return writeLanguage(args[1], args[2], args[4]);
  }
  if (args.size() == 5 && args[0] == "dict" && args[3] == "--language") {
    return convertDictionary(args[1], args[2], args[4]);
  }
  return usage();
}
