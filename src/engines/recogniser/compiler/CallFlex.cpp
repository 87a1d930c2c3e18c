/*
 * Runs a whole compile from C strings: load the language, check the size of the grammar, parse it,
 * write the compiled files, then write the longest word count. The steps stop at the first
 * failure, and its code tells the caller which stage failed. The word counter works on the raw
 * text, apart from the real parser, and serves both the size check and the count file.
 */
#include "engines/recogniser/compiler/CallFlex.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engines/recogniser/compiler/CRecoFlex.h"
#include "engines/recogniser/compiler/OutputGrammar.h"
#include "engines/recogniser/files/AtomicFileWriter.h"

namespace {
constexpr size_t kMaxAlternatives = 102;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

std::vector<int32_t> alternativeWordCounts(const std::string& text) {
  size_t from = 0;
  // The arrow must have a character after it; without such an arrow, counting starts at the
  // beginning of the text.
  for (size_t p = 0; p + 2 < text.size(); ++p) {
    if (text[p] == '-' && text[p + 1] == '>') {
      from = p;
      break;
    }
  }
  std::vector<int32_t> counts;
  bool inWord = false;
  int32_t count = 0;
  for (size_t p = from; p < text.size(); ++p) {
    const char c = text[p];
    if (isAsciiLetter(c)) {
      inWord = true;
    } else if (inWord && (c == ' ' || c == '\t' || c == '|' || c == '.')) {
      inWord = false;
      ++count;
    }
    if (c == '|' || c == '.') {
      counts.push_back(count);
      count = 0;
    }
  }
  if (inWord) ++count;
  if (count > 0) counts.push_back(count);
  return counts;
}

int32_t gramlen(const char* grammar, const char* outFolder) {
  std::vector<int32_t> counts = alternativeWordCounts(grammar);
  // Matters for direct callers; CallFlexWithReason has already refused a grammar with more
  // alternatives.
  if (counts.size() > kMaxAlternatives) counts.resize(kMaxAlternatives);
  const int32_t longest = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  const std::string path = std::string(outFolder) + "/sent_len.bin";
  const auto v = static_cast<uint32_t>(longest);
  // Written byte by byte so that the file does not depend on the machine's byte order: 300 becomes
  // 2C 01 00 00.
  const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  AtomicFileWriter::writeIfChanged(path, std::string(bytes, 4));
  engines::console("max word len %d %s\n", longest, path.c_str());
  return longest;
}

int32_t CallFlex(const char* dataFolder, const char* grammar, const char* outFolder,
                 const char* language) {
  return CallFlexWithReason(dataFolder, grammar, outFolder, language).code;
}

CallFlexResult CallFlexWithReason(const char* dataFolder, const char* grammar, const char* outFolder,
                                  const char* language) {
  CRecoFlex flex;
  if (flex.LoadLanguage(dataFolder, language, "Dict", "Models", 1, 0) != 0)
    return {1, std::string("the language ") + language + " could not be loaded from " + dataFolder};
  if (alternativeWordCounts(grammar).size() > kMaxAlternatives)
    return {2, "the grammar has more than " + std::to_string(kMaxAlternatives) + " alternatives"};
  // Up to two pronunciations a word, no prediction, and silence at each state reached.
  if (flex.ParseGrammar(grammar, 2, 0, 1) != 0)
    return {2, "the grammar could not be parsed, or a word of it has no pronunciation"};
  std::error_code ignored;
  if (!std::filesystem::is_directory(outFolder, ignored))
    return {3, std::string("the output folder ") + outFolder + " does not exist"};
  std::string why;
  if (OutputGrammar(flex, outFolder, true, true, 0, &why) != 0) return {3, why};
  // Comes last, so the count is not written for a grammar whose compile failed.
  gramlen(grammar, outFolder);
  return {0, ""};
}
