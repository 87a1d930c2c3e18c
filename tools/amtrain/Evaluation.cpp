/*
 * Measures recognition on listed recordings: it reads the cases, compiles a grammar from each
 * case's options, runs the recogniser on the recording and counts the outcomes. run() fills
 * tallies_, which printTable() and checkThresholds() only read, so both belong after it. Each
 * outcome is counted per group and kind and again per kind alone. With teacher threads set, a
 * second recogniser then hears the accept and choose cases, and its counts go to separate fields
 * of the same tallies.
 */
#include "amtrain/Evaluation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "amtrain/TeacherRecognition.h"
#include "engines/StdoutRedirect.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "engines/recogniser/compiler/CallFlex.h"

namespace amtrain {
namespace {

// getline yields no empty last part, so a line that ends in the separator gives no extra field,
// while an empty part in the middle is kept.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The words of a result or a sentence without blanks, and without the "+N" the recogniser appends
// to a word recognised by its Nth further pronunciation.
std::string comparable(const std::string& text) {
  // "read+2 _SIL Book" becomes "readbook": the digits go with the plus, and "_SIL" is matched in
  // capitals, before the case is lowered.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0) ++i;
    } else if (text.compare(i, 4, "_SIL") == 0) {
      i += 3;
    } else if (text[i] != ' ') {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
  }
  return out;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Runs `work` with the process's standard output (the engine's progress lines) discarded.
template <typename Work>
void quietly(Work work) {
  const StdoutRedirect quiet;
  work();
}

}  // namespace

std::vector<Evaluation::Case> Evaluation::readCases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Case> cases;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines are counted too, so the number in an error message is the line in the file.
    ++number;
    if (line.empty()) continue;
    const auto fields = split(line, '\t');
    // Only a refuse case may omit EXPECTED. An accept line that ends in a tab after its options
    // has four fields after split() and is rejected.
    if (fields.size() < 4 || fields.size() > 5 || (fields[1] != "accept" && fields[1] != "refuse" && fields[1] != "choose") ||
        (fields[1] != "refuse" && fields.size() != 5)) {
      throw std::runtime_error(path + ":" + std::to_string(number) + ": expected GROUP KIND WAV OPTIONS [EXPECTED]");
    }
    Case c{fields[0], fields[1], fields[2], {}, fields.size() == 5 ? fields[4] : ""};
    for (const auto& option : split(fields[3], '|')) {
      if (!trimmed(option).empty()) c.options.push_back(trimmed(option));
    }
    if (c.options.empty()) throw std::runtime_error(path + ":" + std::to_string(number) + ": no option");
    cases.push_back(std::move(c));
  }
  return cases;
}

// For "yes" and "no" with filler the rule ends in "yes | no | _FILL."; without it the rule is "yes
// | no." and offers the recogniser nothing but the options.
std::string Evaluation::grammarOf(const std::vector<std::string>& options, bool filler) {
  std::string alternatives;
  for (const auto& o : options) alternatives += (alternatives.empty() ? "" : " | ") + o;
  return "start(_S). _S --->  " + alternatives + (filler ? " | _FILL." : ".");
}

Evaluation::Evaluation(std::string dataFolder, std::string language, std::string workFolder, bool applicationNames)
    : dataFolder_(std::move(dataFolder)),
      language_(std::move(language)),
      workFolder_(std::move(workFolder)),
      applicationNames_(applicationNames) {}

// Several options that are all single words give wordRecord.wav: "ship" and "sheep" do, while
// "ship" alone or a list with "good morning" gives NrecordedFile.wav.
std::string Evaluation::applicationName(const std::vector<std::string>& options) {
  const bool words = options.size() > 1 && std::none_of(options.begin(), options.end(), [](const std::string& o) {
                       return o.find(' ') != std::string::npos;
                     });
  return words ? "wordRecord.wav" : "NrecordedFile.wav";
}

// Cases with the same options and filler share one compilation, keyed by the grammar text. The map
// size numbers the folders, and a grammar is stored only after success, so a failed one is not
// returned later.
std::string Evaluation::compiled(const std::string& grammar) {
  auto found = grammarFolders_.find(grammar);
  if (found != grammarFolders_.end()) return found->second;
  const std::string folder = workFolder_ + "/grammar" + std::to_string(grammarFolders_.size()) + "/";
  std::filesystem::create_directories(folder);
  int result = 0;
  quietly([&] { result = CallFlex(dataFolder_.c_str(), grammar.c_str(), folder.c_str(), language_.c_str()); });
  if (result != 0) throw std::runtime_error("callflex " + std::to_string(result) + " for " + grammar);
  return grammarFolders_[grammar] = folder;
}

bool Evaluation::passes(const Case& c, int& confidence, std::string& recognised) {
  const std::string folder = compiled(grammarOf(c.options, c.kind != "choose"));
  const std::string jac = workFolder_ + "/recosession.jac";
  // The path is the same for each case, so the previous case's file is removed before the
  // recogniser runs.
  std::filesystem::remove(jac);
  std::optional<std::string> text;
  std::int16_t conf = 0;
  std::string wav = c.wav;
  if (applicationNames_) {
    const auto named = std::filesystem::path(workFolder_) / "recording";
    std::filesystem::create_directories(named);
    wav = (named / applicationName(c.options)).string();
    std::filesystem::copy_file(c.wav, wav, std::filesystem::copy_options::overwrite_existing);
  }
  quietly([&] { asr::sound_detect(folder, asr::kApplicationMemorySize, wav, jac, asr::kApplicationTreeName, text, conf); });
  confidence = conf;
  // No text and text holding the filler both count as a refusal, which is a pass for refuse cases
  // and a failure for the others.
  const bool refused = !text || text->find("FILL") != std::string::npos;
  recognised = text.value_or("");
  if (c.kind == "refuse") return refused;
  return !refused && comparable(*text) == comparable(c.expected);
}

void Evaluation::tally(const Case& c, bool ok, bool other, int confidence) {
  // An accept case of group "digits" adds to "digits/accept" and to "accept", so the rows of the
  // table overlap and must not be summed.
  for (const auto& key : {c.group + "/" + c.kind, c.kind}) {
    Tally& t = tallies_[key];
    ++t.cases;
    t.passed += ok ? 1 : 0;
    t.other += other ? 1 : 0;
    t.confidenceSum += confidence;
  }
}

void Evaluation::run(const std::vector<Case>& cases, std::ostream& failures) {
  for (const auto& c : cases) {
    int confidence = 0;
    std::string recognised;
    const bool ok = passes(c, confidence, recognised);
    // A failure counts as other when words were heard but not the expected ones: "sheep" for
    // "ship" does, no text or filler does not.
    const bool other = !ok && c.kind != "refuse" && !comparable(recognised).empty() &&
                       recognised.find("FILL") == std::string::npos;
    tally(c, ok, other, confidence);
    if (!ok) {
      failures << "failed: " << c.group << " " << c.kind << " " << c.wav << " ["
               << grammarOf(c.options, c.kind != "choose") << "] -> \"" << recognised << "\"\n";
    }
  }
  if (teacherThreads_ > 0) runTeacher(cases);
}

void Evaluation::runTeacher(const std::vector<Case>& cases) {
  std::vector<TeacherRecognition::Request> requests;
  std::vector<const Case*> asked;
  for (const auto& c : cases) {
    if (c.kind == "refuse") continue;
    requests.push_back({c.wav, c.options});
    asked.push_back(&c);
  }
  const auto hypotheses = TeacherRecognition::recognise(requests, workFolder_, teacherThreads_);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    // Relies on one hypothesis per request, in request order; `asked` skips the same cases as
    // `requests`, so the index fits both.
    const bool ok = !hypotheses[i].empty() && comparable(hypotheses[i]) == comparable(asked[i]->expected);
    for (const auto& key : {asked[i]->group + "/" + asked[i]->kind, asked[i]->kind}) {
      ++tallies_[key].teacherCases;
      tallies_[key].teacherPassed += ok ? 1 : 0;
    }
  }
}

void Evaluation::printTable(std::ostream& out) const {
  out << std::left << std::setw(32) << "set/kind" << std::right << std::setw(7) << "cases" << std::setw(8)
      << "passed" << std::setw(8) << "rate %" << std::setw(9) << "other %" << std::setw(12) << "confidence";
  if (teacherThreads_ > 0) out << std::setw(15) << "pocketsphinx %";
  out << "\n";
  for (const auto& [key, t] : tallies_) {
    // Recognises "refuse" and "digits/refuse" alike by their last six characters; run() does not
    // count other for these, so a dash stands in that column.
    const bool choice = key.size() < 6 || key.compare(key.size() - 6, 6, "refuse") != 0;
    out << std::left << std::setw(32) << key << std::right << std::setw(7) << t.cases << std::setw(8) << t.passed
        << std::setw(8) << std::fixed << std::setprecision(1) << t.rate() << std::setw(9);
    if (choice) {
      out << 100.0 * t.other / std::max(1, t.cases);
    } else {
      out << "-";
    }
    out << std::setw(12) << (t.cases == 0 ? 0 : t.confidenceSum / t.cases);
    if (teacherThreads_ > 0) {
      if (t.teacherCases > 0) {
        out << std::setw(15) << 100.0 * t.teacherPassed / t.teacherCases;
      } else {
        out << std::setw(15) << "-";
      }
    }
    out << "\n";
  }
}

int Evaluation::checkThresholds(const std::vector<std::string>& thresholds, std::ostream& out) const {
  int missed = 0;
  for (const auto& threshold : thresholds) {
    const auto eq = threshold.find('=');
    if (eq == std::string::npos) throw std::runtime_error("a threshold is KEY=PERCENT: " + threshold);
    const std::string key = threshold.substr(0, eq);
    const double least = std::stod(threshold.substr(eq + 1));
    const auto found = tallies_.find(key);
    // "digits/accept=92.5" asks for a rate of at least 92.5. A key without cases is a miss too, so
    // a misspelt key shows up instead of passing.
    if (found == tallies_.end() || found->second.rate() < least) {
      ++missed;
      out << "below threshold: " << key << " "
          << (found == tallies_.end() ? std::string("no cases") : std::to_string(found->second.rate())) << " < "
          << least << "\n";
    }
  }
  return missed;
}

}  // namespace amtrain
