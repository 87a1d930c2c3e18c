#include "amtrain/TeacherAlignment.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "amtrain/Parallel.h"
#include "amtrain/TeacherRecognition.h"

namespace amtrain {
namespace {

namespace fs = std::filesystem;

const char* const kSilenceWord = "silence";
const char* const kPhoneWordPrefix = "p_";
// Our frames: 160 samples at 8 kHz, a 256-sample window from the frame's first sample. The
// teacher's: 160 samples at 16 kHz (80 at 8 kHz), a 410-sample window (205 at 8 kHz).
// The search's beams opened wide: a grammar of one path has little to prune, and with the default
// beams the path often dies before the end of a long recording.
const char* const kWideBeams = "-beam 1e-100 -pbeam 1e-100 -wbeam 1e-80 -lpbeam 1e-80 -lponlybeam 1e-80 -maxhmmpf -1";
constexpr double kOurHalfWindow = 128;
constexpr double kOurStep = 160;
constexpr double kTeacherHalfWindow = 102.5;
constexpr double kTeacherStep = 80;

// The teacher frame whose window is centred nearest to our frame t's.
int teacherFrameOf(int firstSample, int t) {
  const double centre = firstSample + kOurHalfWindow + kOurStep * t;
  return static_cast<int>(std::lround((centre - kTeacherHalfWindow) / kTeacherStep));
}

// The teacher's names of a recording's phones; empty when the map lacks one.
std::vector<std::string> teacherPhonesOf(const PhoneSequence& phones, const std::vector<std::string>& names,
                                         const std::map<std::string, std::string>& phoneMap) {
  std::vector<std::string> out;
  for (const int p : phones.phones) {
    const auto found = phoneMap.find(names[static_cast<std::size_t>(p)]);
    if (found == phoneMap.end()) return {};
    out.push_back(found->second);
  }
  return out;
}

// Aligns recordings `which` of the corpus in FOLDER with one run of pocketsphinx_batch; their
// segment lines by recording index; the folder is removed after. Its voice activity detection
// stays off: it would drop silent frames, and the segments' frames would no longer count from the
// start of the recording.
std::map<std::size_t, std::string> alignBatch(const TrainingCorpus& corpus, const std::vector<std::size_t>& which,
                                              const std::vector<std::vector<std::string>>& spelled,
                                              const std::string& silence, const std::string& model,
                                              const fs::path& folder) {
  fs::create_directories(folder);
  std::set<std::string> phones{silence};
  std::ofstream ctl(folder / "ctl");
  for (const std::size_t i : which) {
    const std::string id = "u" + std::to_string(i);
    const fs::path wav = folder / (id + ".wav");
    const std::string sox = "sox -R " + TeacherRecognition::shellWord(corpus.utterances()[i].wav) +
                            " -r 16000 -c 1 -b 16 " + TeacherRecognition::shellWord(wav.string()) + " 2>/dev/null";
    if (std::system(sox.c_str()) != 0) continue;
    std::ofstream(folder / (id + ".fsg")) << TeacherAlignment::grammarOf(spelled[i]);
    ctl << id << "\n";
    phones.insert(spelled[i].begin(), spelled[i].end());
  }
  ctl.close();
  std::ofstream dict(folder / "dict");
  for (const auto& p : phones) dict << kPhoneWordPrefix << p << " " << p << "\n";
  dict << kSilenceWord << " " << silence << "\n";
  dict.close();
  const std::string f = TeacherRecognition::shellWord(folder.string());
  const std::string batch = "pocketsphinx_batch -adcin yes -remove_silence no -cepdir " + f + " -cepext .wav -ctl " +
                            f + "/ctl -fsgctl " + f + "/ctl -fsgdir " + f + " -fsgext .fsg -fsgusefiller no " +
                            kWideBeams + " -hmm " + TeacherRecognition::shellWord(model) + " -dict " + f +
                            "/dict -hypseg " + f + "/hypseg > " + f + "/log 2>&1";
  std::map<std::size_t, std::string> lines;
  if (std::system(batch.c_str()) == 0) {
    std::ifstream in(folder / "hypseg");
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() > 1 && line[0] == 'u') lines[std::stoul(line.substr(1, line.find(' ') - 1))] = line;
    }
  }
  fs::remove_all(folder);  // the recordings at 16 kHz: as large again as the corpus
  return lines;
}

}  // namespace

std::string TeacherAlignment::grammarOf(const std::vector<std::string>& phones) {
  const int n = static_cast<int>(phones.size());
  std::ostringstream out;
  // states: 0 -(silence)-> 1 -phone 1-> 2 ... -phone n-> n + 1 -(silence)-> n + 2
  out << "FSG_BEGIN recording\nNUM_STATES " << n + 3 << "\nSTART_STATE 0\nFINAL_STATE " << n + 2 << "\n";
  out << "TRANSITION 0 1 0.5 " << kSilenceWord << "\nTRANSITION 0 1 0.5\n";
  for (int i = 0; i < n; ++i) {
    out << "TRANSITION " << i + 1 << " " << i + 2 << " 1.0 " << kPhoneWordPrefix << phones[static_cast<std::size_t>(i)]
        << "\n";
  }
  out << "TRANSITION " << n + 1 << " " << n + 2 << " 0.5 " << kSilenceWord << "\nTRANSITION " << n + 1 << " " << n + 2
      << " 0.5\nFSG_END\n";
  return out.str();
}

bool TeacherAlignment::readSegmentLine(const std::string& line, std::string& id, std::vector<Segment>& segments,
                                       int& end) {
  // "ID S n T n A n L n" then "FIRST_FRAME ACOUSTIC LANGUAGE WORD" per word, then the end frame
  std::istringstream in(line);
  std::string tag;
  long long value = 0;
  if (!(in >> id)) return false;
  for (const char* expected : {"S", "T", "A", "L"}) {
    if (!(in >> tag >> value) || tag != expected) return false;
  }
  segments.clear();
  long long first = 0;
  long long acoustic = 0;
  long long language = 0;
  std::string word;
  while (in >> first) {
    if (!(in >> acoustic >> language >> word)) {
      end = static_cast<int>(first);
      return true;
    }
    if (word != "(NULL)") segments.push_back({word, static_cast<int>(first)});
  }
  return false;
}

std::vector<int> TeacherAlignment::guideOf(const std::vector<Segment>& segments, int end, int phoneCount,
                                           int firstSample, int frames) {
  // the position of each segment: a phone's own, a silence's the side it lies on
  std::vector<int> positions;
  int phones = 0;
  for (const auto& s : segments) {
    if (s.word == kSilenceWord) {
      positions.push_back(phones == 0 ? kLeadingSilence : phoneCount);
    } else {
      positions.push_back(phones++);
    }
  }
  if (phones != phoneCount) return {};
  std::vector<int> guide(static_cast<std::size_t>(frames), kLeadingSilence);
  std::size_t k = 0;
  for (int t = 0; t < frames; ++t) {
    const int f = teacherFrameOf(firstSample, t);
    if (f >= end) {
      guide[static_cast<std::size_t>(t)] = phoneCount;
      continue;
    }
    while (k + 1 < segments.size() && segments[k + 1].firstFrame <= f) ++k;
    if (!segments.empty() && segments[k].firstFrame <= f) guide[static_cast<std::size_t>(t)] = positions[k];
  }
  return guide;
}

std::vector<std::vector<int>> TeacherAlignment::align(const TrainingCorpus& corpus,
                                                      const std::map<std::string, std::string>& phoneMap,
                                                      const std::string& model, const std::string& work,
                                                      int threads) {
  const auto& utts = corpus.utterances();
  std::vector<std::vector<int>> guides(utts.size());
  const auto silence = phoneMap.find("sil");
  if (silence == phoneMap.end()) return guides;
  std::vector<std::vector<std::string>> spelled(utts.size());
  const int batches = std::max(1, threads);
  std::vector<std::vector<std::size_t>> batch(static_cast<std::size_t>(batches));
  for (std::size_t i = 0; i < utts.size(); ++i) {
    spelled[i] = teacherPhonesOf(utts[i].pronunciation, corpus.phoneNames(), phoneMap);
    if (!spelled[i].empty()) batch[i % batch.size()].push_back(i);
  }
  parallelFor(batches, threads, [&](int b) {
    const auto lines = alignBatch(corpus, batch[static_cast<std::size_t>(b)], spelled, silence->second, model,
                                  fs::path(work) / ("align" + std::to_string(b)));
    for (const auto& [i, line] : lines) {
      std::string id;
      std::vector<Segment> segments;
      int end = 0;
      if (!readSegmentLine(line, id, segments, end)) continue;
      const auto& u = utts[i];
      guides[i] = guideOf(segments, end, u.pronunciation.size(), u.features.firstSample, u.features.frames());
    }
  });
  return guides;
}

}  // namespace amtrain
