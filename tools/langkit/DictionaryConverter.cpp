/*
 * Adds the words of a plain dictionary to a language and writes the result as phone.lis and
 * dict.bin. The merge works on a copy, so the caller's language stays as it was. Writing codes and
 * encodes the full word list before opening either output, so a word that cannot be coded leaves
 * existing files untouched.
 */
#include "DictionaryConverter.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

#include "PlainDictionary.h"
#include "engines/recogniser/compiler/DictionaryWriter.h"

namespace {
std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

bool DictionaryConverter::convert(const LanguageWriter& language, const std::string& plainDictionary,
                                  const std::filesystem::path& folder, Summary& summary,
                                  std::string& error) {
  std::vector<LanguageWriter::Word> plain;
  summary = Summary{};
  if (!PlainDictionary::read(plainDictionary, language.letters, language.phones, plain, summary.skipped)) {
    error = "cannot read " + plainDictionary;
    return false;
  }
  // Holds the language's own spellings only. A plain word that repeats one is skipped, while a
  // spelling listed several times in the plain file can still add several pronunciations.
  std::set<std::string> own;
  for (const auto& w : language.words) own.insert(upper(w.spelling));
  LanguageWriter merged = language;
  for (auto& w : plain) {
    std::string spelling, edits;
    // Plain spellings are compared as read, so they match only in upper case. A word that cannot
    // be coded is counted as skipped here, because write would fail on it.
    if (own.count(w.spelling) || !language.entryFor(w, spelling, edits)) {
      ++summary.skipped;
      continue;
    }
    merged.words.push_back(std::move(w));
    ++summary.added;
  }
  return write(merged, folder, error);
}

bool DictionaryConverter::write(const LanguageWriter& language, const std::filesystem::path& folder,
                                std::string& error) {
  std::vector<DictionaryWriter::Entry> entries;
  for (const auto& w : language.words) {
    DictionaryWriter::Entry entry;
    if (!language.entryFor(w, entry.word, entry.edits)) {
      error = "cannot code the word " + w.spelling;
      return false;
    }
    entries.push_back(std::move(entry));
  }
  // Sorted by spelling; the pronunciations of one word keep their order of preference.
  std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.word < b.word; });
  std::vector<uint8_t> bytes;
  if (!DictionaryWriter::encode(entries, bytes)) {
    error = "cannot code the dictionary";
    return false;
  }
  std::ofstream phones(folder / "phone.lis", std::ios::trunc);
  for (const auto& p : language.phones) phones << p << '\n';
  std::ofstream dict(folder / "dict.bin", std::ios::binary | std::ios::trunc);
  dict.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered data, so a late write error shows in the stream state only if the
  // check comes afterwards.
  phones.close();
  dict.close();
  if (!phones || !dict) {
    error = "cannot write phone.lis and dict.bin in " + folder.string();
    return false;
  }
  return true;
}
