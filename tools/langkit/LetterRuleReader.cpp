/*
 * Turns a JSON rule into a tree of nodes in which attributes, letters, classes and outputs are
 * numbers instead of names. node and readCase call each other, so the tree is built depth first as
 * the JSON nests, and a plain text rule ends at once as a node without cases. Names are looked up
 * in the language given at construction, so its letters, classes and outputs must be filled in
 * before a rule is read. Unknown names and values claimed twice in one node are reported through
 * fail on the JSON field concerned.
 */
#include "LetterRuleReader.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {
constexpr const char* kDefaultAttribute = "letter+1";
}  // namespace

LetterRuleReader::LetterRuleReader(const LanguageWriter& language) : language_(language) {}

const std::vector<std::string>& LetterRuleReader::attributeNames() {
  // node takes an attribute's number from its position here ("letter+1" is 4, "class-1" is 11), so
  // reordering the list changes what a tree asks.
  static const std::vector<std::string> names{
      "letter-4", "letter-3", "letter-2", "letter-1", "letter+1", "letter+2",
      "letter+3", "letter+4", "class-4",  "class-3",  "class-2",  "class-1"};
  return names;
}

uint8_t LetterRuleReader::output(const JsonField& field) const {
  const std::string name = field.text();
  for (size_t i = 0; i < language_.outputs.size(); ++i) {
    if (language_.outputs[i].name == name) return static_cast<uint8_t>(i);
  }
  field.fail("no output is named \"" + name + "\"");
}

uint8_t LetterRuleReader::letter(const JsonField& field, char c) const {
  const int value = language_.letterValue(c);
  if (value < 0) field.fail(std::string("'") + c + "' is not a letter of the language");
  return static_cast<uint8_t>(value);
}

std::vector<uint8_t> LetterRuleReader::values(const JsonField& field) const {
  std::vector<uint8_t> out;
  if (auto letters = field.find("letters")) {
    for (char c : letters->text()) out.push_back(letter(*letters, c));
  }
  if (auto except = field.find("all-letters-except")) {
    const std::string excluded = except->text();
    // Looked up only for the check: a character outside the language would otherwise exclude
    // nothing and go unnoticed.
    for (char c : excluded) letter(*except, c);
    for (char c : language_.letters) {
      if (excluded.find(c) == std::string::npos) out.push_back(letter(*except, c));
    }
  }
  if (auto classes = field.find("classes")) {
    for (const auto& name : classes->elements()) {
      const int value = language_.classValue(name.text());
      if (value < 0) name.fail("no class is named \"" + name.text() + "\"");
      out.push_back(static_cast<uint8_t>(value));
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  // Also reached when a key is present but yields nothing, as with an empty "letters" or an
  // exception list naming the whole alphabet.
  if (out.empty()) field.fail("a case needs \"letters\", \"all-letters-except\" or \"classes\"");
  return out;
}

LetterTreeWriter::Case LetterRuleReader::readCase(const JsonField& field) const {
  field.allowOnly({"letters", "all-letters-except", "classes", "output", "then"});
  LetterTreeWriter::Case c;
  c.values = values(field);
  auto out = field.find("output");
  auto then = field.find("then");
  // Equal flags mean both keys or neither, and a case holds exactly one of the two.
  if (out.has_value() == then.has_value()) field.fail("a case needs either \"output\" or \"then\"");
  if (out) c.output = output(*out);
  else c.next = std::make_shared<LetterTreeWriter::Node>(node(*then));
  return c;
}

LetterTreeWriter::Node LetterRuleReader::node(const JsonField& field) const {
  const auto& names = attributeNames();
  LetterTreeWriter::Node n;
  if (field.isText()) {
    // The question asked here does not matter: without cases, whatever the answer, the fallback
    // applies.
    n.attribute = static_cast<int>(std::find(names.begin(), names.end(), kDefaultAttribute) - names.begin());
    n.fallback = output(field);
    return n;
  }
  field.allowOnly({"ask", "cases", "default"});
  const auto ask = field["ask"];
  auto it = std::find(names.begin(), names.end(), ask.text());
  if (it == names.end()) ask.fail("unknown attribute \"" + ask.text() + "\" (letter-4 .. letter+4, class-4 .. class-1)");
  n.attribute = static_cast<int>(it - names.begin());
  std::set<uint8_t> seen;
  if (auto cases = field.find("cases")) {
    for (const auto& c : cases->elements()) {
      n.cases.push_back(readCase(c));
      for (uint8_t v : n.cases.back().values) {
        // values has already removed repeats within a case, so a failed insert means an earlier
        // case of this node took the value. Child nodes keep their own set and may list it again.
        if (!seen.insert(v).second) c.fail("a value is already listed by an earlier case of this node");
      }
    }
  }
  n.fallback = output(field["default"]);
  return n;
}
