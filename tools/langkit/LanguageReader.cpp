/*
 * Builds a LanguageWriter from the "language" part and throws at the first unsound value, through
 * JsonField::fail(). read() fixes the order, since later members are checked against earlier ones:
 * outputs need the phones, rules need the letters, and words need both letters and phones. The
 * language is returned only when all members have passed.
 */
#include "LanguageReader.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "LetterRuleReader.h"
#include "engines/recogniser/compiler/RecoDT.h"

namespace {
constexpr size_t kMaxTokens = 64;  // letters and classes of "cAttValue.txt"
constexpr size_t kMaxOutputs = 128;
constexpr size_t kMaxPhoneName = 10;
constexpr size_t kMaxPhones = 254;  // 255 marks an unknown phone, and "sp" follows the last

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The phones named by an output: "_" alone names none, "k_s" names "k" and "s".
std::vector<std::string> outputPhones(const std::string& name) {
  std::vector<std::string> out;
  if (name == "_") return out;
  std::string spaced = name;
  // The replacement starts at the second character, so a leading underscore stays part of the
  // phone's name. It also needs a name that is not empty, which outputs() checks before calling.
  std::replace(spaced.begin() + 1, spaced.end(), '_', ' ');
  std::istringstream split(spaced);
  for (std::string p; split >> p;) out.push_back(p);
  return out;
}
}  // namespace

std::string LanguageReader::letters(const JsonField& field) {
  const std::string letters = field.text();
  // Letters and classes share one limit of 64 tokens, so the room for letters is what the classes
  // leave.
  if (letters.empty() || letters.size() + RecoDT::kClassCount > kMaxTokens) {
    field.fail("expected 1 to " + std::to_string(kMaxTokens - RecoDT::kClassCount) + " letters");
  }
  for (size_t i = 0; i < letters.size(); ++i) {
    const char c = letters[i];
    if (!(c >= 'A' && c <= 'Z') && std::string("'-._").find(c) == std::string::npos) {
      field.fail(std::string("'") + c + "' cannot be a letter (A to Z, apostrophe, hyphen, full stop, underscore)");
    }
    // find() gives the first place of the character, so a repeat shows up as a different index: in
    // "ABA" the last A, at 2, is found at 0.
    if (letters.find(c) != i) field.fail(std::string("'") + c + "' is listed twice");
  }
  return letters;
}

std::vector<std::string> LanguageReader::phones(const JsonField& field) {
  std::vector<std::string> out;
  for (const auto& e : field.elements()) {
    const std::string name = e.text();
    if (name.empty() || name.size() > kMaxPhoneName ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); })) {
      e.fail("a phone name has 1 to 10 characters and no blank");
    }
    // The name "sp" is refused because that phone is added after the listed ones.
    if (name == "sp" || listed(out, name)) e.fail("\"" + name + "\" is listed twice or reserved");
    out.push_back(name);
  }
  if (out.empty() || out.size() > kMaxPhones) field.fail("expected 1 to 254 phones");
  return out;
}

std::vector<LanguageWriter::Output> LanguageReader::outputs(const JsonField& field,
                                                            const std::vector<std::string>& phones) {
  std::vector<LanguageWriter::Output> out;
  std::vector<std::string> names;
  for (const auto& e : field.elements()) {
    auto pair = e.elements(2);
    LanguageWriter::Output o{pair[0].text(), pair[1].text()};
    if (o.name.empty() || listed(names, o.name)) pair[0].fail("an output name must be unique");
    // The silent output "_" names no phones and passes this loop unchecked, so it needs no entry
    // among the phones.
    for (const auto& p : outputPhones(o.name)) {
      if (!listed(phones, p)) pair[0].fail("\"" + p + "\" is not a phone of the language");
    }
    const auto& classes = RecoDT::classNames();
    if (std::find(classes.begin(), classes.end(), o.phoneClass) == classes.end()) {
      pair[1].fail("unknown class \"" + o.phoneClass + "\"");
    }
    names.push_back(o.name);
    out.push_back(std::move(o));
  }
  if (out.empty() || out.size() > kMaxOutputs) field.fail("expected 1 to 128 outputs");
  return out;
}

void LanguageReader::rules(const JsonField& field, LanguageWriter& language) {
  const LetterRuleReader reader(language);
  for (const auto& [key, rule] : field.members()) {
    // The length is tested first, so key[0] is read only from a key of exactly one character.
    if (key.size() != 1 || language.letterValue(key[0]) < 0) rule.fail("not a letter of the language");
    language.trees[key[0]] = reader.node(rule);
  }
  // Keys outside the alphabet were refused above and missing ones are refused here, so the trees
  // match the letters one for one.
  for (char c : language.letters) {
    if (!language.trees.count(c)) field.fail(std::string("no rule for the letter '") + c + "'");
  }
}

std::vector<std::string> LanguageReader::pronunciation(const JsonField& field,
                                                       const std::vector<std::string>& phones) {
  // Splitting on blanks accepts runs of them; a text of blanks alone yields no phones and is
  // refused below.
  std::istringstream split(field.text());
  std::vector<std::string> out;
  for (std::string p; split >> p;) {
    if (!listed(phones, p)) field.fail("\"" + p + "\" is not a phone of the language");
    out.push_back(p);
  }
  if (out.empty()) field.fail("a pronunciation needs at least one phone");
  return out;
}

std::vector<LanguageWriter::Word> LanguageReader::words(const JsonField& field,
                                                        const LanguageWriter& language) {
  std::vector<LanguageWriter::Word> out;
  for (const auto& [spelling, value] : field.members()) {
    for (char c : spelling) {
      // Case is folded only for this check, so "the" passes with the letters T, H and E, but the
      // word keeps the spelling it was written with. The cast to unsigned char is needed because
      // toupper is undefined for negative values other than EOF.
      if (language.letterValue(static_cast<char>(std::toupper(static_cast<unsigned char>(c)))) < 0) {
        value.fail(std::string("'") + c + "' is not a letter of the language");
      }
    }
    // A bare text counts as a list of one. An array such as ["dh ah", "dh iy"] gives two entries
    // with the same spelling, in the array's order, which is the order of preference.
    const auto prons = value.isArray() ? value.elements() : std::vector<JsonField>{value};
    if (spelling.empty() || prons.empty()) value.fail("a word needs a spelling and a pronunciation");
    for (const auto& p : prons) out.push_back({spelling, pronunciation(p, language.phones)});
  }
  return out;
}

LanguageWriter LanguageReader::read(const JsonField& part) {
  // Unknown members are refused before anything is read, so a misspelt key is reported itself and
  // not as a missing member.
  part.allowOnly({"letters", "phones", "outputs", "rules", "words"});
  LanguageWriter language;
  language.letters = letters(part["letters"]);
  language.phones = phones(part["phones"]);
  language.outputs = outputs(part["outputs"], language.phones);
  rules(part["rules"], language);
  language.words = words(part["words"], language);
  return language;
}
