/*
 * Turns grammar text into the nodes and rules of a GrammarGraph by recursive descent with one
 * token of lookahead. advance() puts the next token in token_, and the text of a word in word_;
 * the grammar methods start on their first token and, on success, leave the token after their part
 * current. Node numbers travel upwards as return values, with -1 for failure, until parse()
 * returns false.
 */
#include "engines/recogniser/compiler/GrammarParser.h"

#include <cctype>

bool GrammarParser::isWordChar(unsigned char c) {
  return c > 127 || std::isalpha(c) || c == '\'' || c == '-' || c == '_';
}

void GrammarParser::advance() {
  while (pos_ < text_.size()) {
    const auto c = static_cast<unsigned char>(text_[pos_]);
    switch (c) {
      case '(': token_ = Token::LParen; ++pos_; return;
      case ')': token_ = Token::RParen; ++pos_; return;
      case '[': token_ = Token::LBracket; ++pos_; return;
      case ']': token_ = Token::RBracket; ++pos_; return;
      case '|': token_ = Token::Bar; ++pos_; return;
      case '.': token_ = Token::Dot; ++pos_; return;
      default: break;
    }
    // Tested before the word characters: '-' is one of them, so the arrow would otherwise be read
    // as a word of three hyphens. A name directly followed by the arrow takes those hyphens too,
    // so a separator must stand between them.
    if (text_.compare(pos_, 4, "--->") == 0) {
      token_ = Token::Arrow;
      pos_ += 4;
      return;
    }
    if (!isWordChar(c)) {
      ++pos_;
      continue;
    }
    size_t end = pos_;
    while (end < text_.size() && isWordChar(static_cast<unsigned char>(text_[end]))) ++end;
    word_ = text_.substr(pos_, end - pos_);
    pos_ = end;
    // A word of 32 bytes becomes Bad, which no grammar method accepts, so the parse fails there.
    token_ = word_ == "start" ? Token::Start : word_.size() > kMaxWord ? Token::Bad : Token::Word;
    return;
  }
  token_ = Token::End;
}

bool GrammarParser::expect(Token t) {
  if (token_ != t) return false;
  advance();
  return true;
}

bool GrammarParser::parse() {
  pos_ = 0;
  advance();
  // The sentence rule is the first rule of the text, whatever name the start clause gives.
  if (!expect(Token::Start) || !expect(Token::LParen) || !expect(Token::Word)) return false;
  if (!expect(Token::RParen) || !expect(Token::Dot)) return false;
  while (token_ == Token::Word) {
    if (!rule()) return false;
  }
  return token_ == Token::End;
}

bool GrammarParser::rule() {
  // Copied now, because the words of the rule's body overwrite word_ before createRule() needs the
  // name.
  std::string name = word_;
  advance();
  if (!expect(Token::Arrow)) return false;
  int32_t root = alternatives();
  if (root < 0 || !expect(Token::Dot)) return false;
  graph_.createRule(name, root);
  return true;
}

int32_t GrammarParser::alternatives() {
  int32_t first = sequence();
  while (first >= 0 && token_ == Token::Bar) {
    advance();
    int32_t other = sequence();
    if (other < 0) return -1;
    graph_.appendAlternative(first, other);
  }
  return first;
}

int32_t GrammarParser::sequence() {
  int32_t first = item();
  if (first < 0) return -1;
  while (token_ == Token::Word || token_ == Token::LParen || token_ == Token::LBracket) {
    int32_t next = item();
    if (next < 0) return -1;
    graph_.attachAtEnd(first, next);
  }
  return first;
}

int32_t GrammarParser::item() {
  if (token_ == Token::Word) {
    int32_t node = graph_.createNode(word_, -1, -1);
    advance();
    return node;
  }
  if (token_ != Token::LParen && token_ != Token::LBracket) return -1;
  // Remembers which bracket was opened, so that "(a]" is refused.
  const Token close = token_ == Token::LParen ? Token::RParen : Token::RBracket;
  if (++depth_ > kMaxDepth) return -1;
  advance();
  int32_t content = alternatives();
  --depth_;
  if (content < 0 || !expect(close)) return -1;
  // Round brackets only group, so their content is returned as it is; an optional gets a nameless
  // node whose alternative is the content.
  return close == Token::RParen ? content : graph_.createNode("", -1, content);
}
