// langdata: writes the recogniser's English language folder.
//   langdata DATA_DIR [LANG] [--dictionary FILE]
// writes DATA_DIR/LANG (default "Lang") with its "Dict" and "Models" subfolders. With
// --dictionary, the words of a plain "WORD PH1 PH2 ..." dictionary replace the built-in lesson
// words (the filler word "_FILL" stays).
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "EnglishLanguage.h"
#include "PlaceholderModels.h"
#include "PlainDictionary.h"

namespace {
struct Arguments {
  std::filesystem::path folder;
  std::string dictionary;
};

// Returns false for an unknown option, for --dictionary as the last argument with no file after
// it, and for anything but one or two folder names. A repeated --dictionary keeps the last file.
bool parse(int argc, char** argv, Arguments& args) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dictionary" && i + 1 < argc) {
      args.dictionary = argv[++i];
    } else if (a.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty() || positional.size() > 2) return false;
  args.folder = std::filesystem::path(positional[0]) / (positional.size() == 2 ? positional[1] : "Lang");
  return true;
}

bool replaceWords(const std::string& path, LanguageWriter& language) {
  // Relies on the built-in list starting with the filler word. The list being filled begins with
  // it, so it survives the replacement.
  std::vector<LanguageWriter::Word> words{language.words.front()};  // "_FILL"
  size_t skipped = 0;
  if (!PlainDictionary::read(path, language.letters, language.phones, words, skipped)) {
    std::cerr << "langdata: cannot read " << path << "\n";
    return false;
  }
  // Words whose pronunciation cannot be coded against the letter-to-sound prediction are left out.
  auto uncodable = [&language](const LanguageWriter::Word& w) {
    // Both strings are required by entryFor but not used here; only whether the word can be coded
    // matters.
    std::string spelling, edits;
    return !language.entryFor(w, spelling, edits);
  };
  const auto before = words.size();
  // The search starts after the filler word, which is therefore neither tested nor removed.
  words.erase(std::remove_if(words.begin() + 1, words.end(), uncodable), words.end());
  // Adds the uncodable words to those the reader skipped. If 501 entries including the filler
  // shrink to 481, 20 are added and 480 words are reported.
  skipped += before - words.size();
  std::cout << "langdata: " << words.size() - 1 << " words from " << path << ", " << skipped
            << " skipped\n";
  // The language keeps its old words until the file has been read and filtered, so the failure
  // path above leaves it unchanged.
  language.words = std::move(words);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!parse(argc, argv, args)) {
    std::cerr << "usage: langdata DATA_DIR [LANG] [--dictionary FILE]\n";
    return 2;
  }
  std::error_code ec;
  // Both subfolders have to exist before the language and the models are written into them.
  std::filesystem::create_directories(args.folder / "Dict", ec);
  std::filesystem::create_directories(args.folder / "Models", ec);
  if (ec) {
    std::cerr << "langdata: cannot create " << args.folder << ": " << ec.message() << "\n";
    return 1;
  }
  LanguageWriter language = EnglishLanguage::build();
  // The replacement has to happen before the language is written, since the writer takes its words
  // from this object. Exit code 1 marks failed work, 2 a wrong command line.
  if (!args.dictionary.empty() && !replaceWords(args.dictionary, language)) return 1;
  std::string error;
  if (!language.write(args.folder.string(), error)) {
    std::cerr << "langdata: " << error << "\n";
    return 1;
  }
  const auto& phones = EnglishLanguage::phones();
  // The last phone is "fil", the filler. The count comes from the same list as the language's
  // phones, which keeps phone numbers equal on both sides.
  const auto models = PlaceholderModels::build(phones.size(), phones.size() - 1);
  if (!ModelSetWriter::write((args.folder / "Models").string(), models)) {
    std::cerr << "langdata: cannot write the model set in " << args.folder << "\n";
    return 1;
  }
  std::cout << "langdata: wrote " << args.folder.string() << " (" << language.words.size()
            << " dictionary entries, " << phones.size() << " phones, placeholder models)\n";
  return 0;
}
