/*
 * Runs external speech tools over a batch of recordings and collects their text output. Requests
 * are grouped by grammar text, and each group gets its own numbered folder, where its grammar,
 * converted audio, list, log and hypothesis file are written before the results are read back.
 * Recordings are named after their request's index, which leads each hypothesis back to its place
 * in the answer.
 */
#include "amtrain/TeacherRecognition.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "amtrain/Parallel.h"

namespace amtrain {
namespace {

namespace fs = std::filesystem;

// Goes into the command line unquoted, so it must stay free of spaces and shell characters.
const char* const kModel = "/usr/share/pocketsphinx/model/en-us";

bool onPath(const std::string& program) {
  // The shell's own lookup exits with 0 when it finds the program. The name is pasted in unquoted,
  // so pass plain program names only.
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// Hypotheses of a hyp file, "WORDS (ID SCORE)" a line, by id.
std::map<std::string, std::string> readHypotheses(const fs::path& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The last parenthesis opens the id, since the words may contain some themselves. "turn left
    // (c4 -1234)" gives id "c4" and words "turn left".
    const auto open = line.rfind('(');
    if (open == std::string::npos) continue;
    std::istringstream tail(line.substr(open + 1));
    std::string id;
    tail >> id;
    std::string words = line.substr(0, open);
    while (!words.empty() && words.back() == ' ') words.pop_back();
    out[id] = words;
  }
  return out;
}

}  // namespace

std::string TeacherRecognition::shellWord(const std::string& path) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped quote
  // and reopens it: it's becomes 'it'\''s'.
  for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool TeacherRecognition::available() {
  return fs::exists(std::string(kModel) + "/en-us/mdef") && onPath("pocketsphinx_batch") && onPath("sox");
}

std::string TeacherRecognition::grammarOf(const std::vector<std::string>& options) {
  std::string alternatives;
  for (const auto& o : options) alternatives += (alternatives.empty() ? "" : " | ") + o;
  return "#JSGF V1.0;\ngrammar options;\npublic <options> = " + alternatives + ";\n";
}

std::vector<std::string> TeacherRecognition::recognise(const std::vector<Request>& requests, const std::string& work,
                                                       int threads) {
  std::map<std::string, std::vector<std::size_t>> byGrammar;
  // The grammar text is the key, so the same options in another order form a separate group.
  for (std::size_t i = 0; i < requests.size(); ++i) byGrammar[grammarOf(requests[i].options)].push_back(i);
  std::vector<std::pair<std::string, std::vector<std::size_t>>> groups(byGrammar.begin(), byGrammar.end());
  std::vector<std::string> hypotheses(requests.size());
  parallelFor(static_cast<int>(groups.size()), threads, [&](int g) {
    const fs::path folder = fs::path(work) / ("pocketsphinx" + std::to_string(g));
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the grammar is on disk before
    // the recogniser starts.
    std::ofstream(folder / "grammar.gram") << groups[g].first;
    std::ofstream list(folder / "list");
    for (const std::size_t i : groups[g].second) {
      const fs::path wav = folder / ("c" + std::to_string(i) + ".wav");
      const std::string sox = "sox -R " + shellWord(requests[i].wav) + " -r 16000 -c 1 -b 16 " +
                              shellWord(wav.string()) + " 2>/dev/null";
      if (std::system(sox.c_str()) == 0) list << "c" << i << "\n";  // else: nothing recognised
    }
    // Flushes the list, which the recogniser opens by name while this function is still running.
    list.close();
    const std::string model = kModel;
    const std::string batch = "pocketsphinx_batch -adcin yes -cepdir " + shellWord(folder.string()) +
                              " -cepext .wav -ctl " + shellWord((folder / "list").string()) + " -jsgf " +
                              shellWord((folder / "grammar.gram").string()) + " -hmm " + model + "/en-us -dict " +
                              model + "/cmudict-en-us.dict -hyp " + shellWord((folder / "hyp").string()) +
                              " > " + shellWord((folder / "log").string()) + " 2>&1";
    if (std::system(batch.c_str()) != 0) return;  // a grammar it cannot search: nothing recognised
    const auto found = readHypotheses(folder / "hyp");
    for (const std::size_t i : groups[g].second) {
      const auto h = found.find("c" + std::to_string(i));
      // Every request belongs to exactly one group, so threads never write the same element; a
      // missing id leaves the empty string.
      if (h != found.end()) hypotheses[i] = h->second;
    }
  });
  return hypotheses;
}

}  // namespace amtrain
