/*
 * Reads the dictionary line by line and appends each usable entry to the caller's words, after
 * bringing spelling and phones to the case the language uses. An entry with an unknown letter or
 * phone, or without phones, is counted and left out as a whole. Alternative pronunciations become
 * separate words with the same spelling.
 */
#include "PlainDictionary.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {
// "AH0" -> "ah"
std::string phoneName(std::string p) {
  // The parameter is an unsigned char because isdigit is undefined for negative values, which a
  // plain char may have.
  p.erase(std::remove_if(p.begin(), p.end(), [](unsigned char c) { return std::isdigit(c); }), p.end());
  for (auto& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return p;
}

// "READ(2)" -> "READ"
std::string spellingOf(std::string w) {
  // A parenthesis in first place is kept, since cutting there would leave an empty spelling.
  if (auto paren = w.find('('); paren != std::string::npos && paren > 0) w.erase(paren);
  for (auto& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return w;
}
}  // namespace

bool PlainDictionary::read(const std::string& path, const std::string& letters,
                           const std::vector<std::string>& phones,
                           std::vector<LanguageWriter::Word>& words, size_t& skipped) {
  std::ifstream in(path);
  if (!in) return false;
  // Reset only after the file has opened, and words is not cleared, so entries already in it stay.
  skipped = 0;
  for (std::string line; std::getline(in, line);) {
    // Comments and empty lines are not counted as skipped, but a line of blanks is, through its
    // empty spelling.
    if (line.empty() || line.rfind(";;;", 0) == 0) continue;
    std::istringstream fields(line);
    LanguageWriter::Word word;
    fields >> word.spelling;
    word.spelling = spellingOf(word.spelling);
    bool usable = !word.spelling.empty() &&
                  word.spelling.find_first_not_of(letters) == std::string::npos;
    for (std::string p; fields >> p;) {
      // Only a "#" standing alone ends the phones; one joined to text is taken as a phone name.
      if (p == "#") break;  // a trailing comment
      word.phones.push_back(phoneName(p));
      // The name is already lower case and without digits, so phones must list it in that form to
      // match.
      usable = usable && std::find(phones.begin(), phones.end(), word.phones.back()) != phones.end();
    }
    if (usable && !word.phones.empty()) {
      words.push_back(std::move(word));
    } else {
      ++skipped;
    }
  }
  return true;
}
