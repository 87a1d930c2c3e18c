#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Compiles `grammar` against the language `language` of `dataFolder` into `outFolder` (which must
// exist). Returns 0 when every file is written, 1 when the language cannot be loaded, 2 when the
// grammar cannot be parsed or a word has no pronunciation, 3 when a compiled file cannot be written.
int32_t CallFlex(const char* dataFolder, const char* grammar, const char* outFolder,
                 const char* language);

// CallFlex's result and, when it failed, why in words: the language that could not be loaded, the
// grammar that could not be compiled, the output folder that does not exist, the compiled file that
// could not be written, or the grammar too large for the 16-bit compiled format and its limits.
struct CallFlexResult {
  int32_t code = 0;
  std::string reason;  // empty when compiled
};
CallFlexResult CallFlexWithReason(const char* dataFolder, const char* grammar, const char* outFolder,
                                  const char* language);

// Counts the words of the longest alternative of `grammar` (after its first "->") and writes the
// count to "sent_len.bin" in `outFolder` (int32, little-endian); returns the count.
int32_t gramlen(const char* grammar, const char* outFolder);

// The word count of every alternative of `grammar`, as gramlen counts them.
std::vector<int32_t> alternativeWordCounts(const std::string& grammar);
