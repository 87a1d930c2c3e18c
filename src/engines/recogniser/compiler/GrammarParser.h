#pragma once
#include <cstdint>
#include <string>

#include "engines/recogniser/compiler/GrammarGraph.h"

// Reads the grammar language into a GrammarGraph:
//   grammar      := "start" "(" word ")" "." rule*
//   rule         := word "--->" alternatives "."
//   alternatives := sequence ("|" sequence)*      sequence := item+
//   item         := word | "(" alternatives ")" | "[" alternatives "]"   (brackets: optional)
// Words are runs of letters (bytes above 127 included), "'", "-" and "_", at most 31 bytes;
// "start" is the keyword only as a whole word; every other character separates tokens.
class GrammarParser {
 public:
  static constexpr size_t kMaxWord = 31;
  static constexpr int kMaxDepth = 3000;

  GrammarParser(const std::string& text, GrammarGraph& graph) : text_(text), graph_(graph) {}
  // False on a syntax error, an overlong word or nesting deeper than kMaxDepth.
  bool parse();

 private:
  enum class Token { LParen, RParen, LBracket, RBracket, Bar, Dot, Arrow, Start, Word, End, Bad };
  void advance();
  bool expect(Token t);
  bool rule();
  int32_t alternatives();
  int32_t sequence();
  int32_t item();
  static bool isWordChar(unsigned char c);

  const std::string& text_;
  GrammarGraph& graph_;
  size_t pos_ = 0;
  Token token_ = Token::End;
  std::string word_;
  int depth_ = 0;
};
