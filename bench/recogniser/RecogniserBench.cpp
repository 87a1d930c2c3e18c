// One whole recognition (sound_detect) of a 5 s recording against a
// one-sentence grammar compiled from the application's language data.
// The goal is under 50 ms on one core, a real-time factor below 0.01; the
// factor is reported as the "rtf" counter.
//
// BM_SoundDetectRecordings recognises twelve spoken sentences (espeak-ng), each against its own grammar
// ("sentence | _FILL"), one after the other; its time is that of all twelve. BM_SoundDetectReadings does
// the same with the eleven sentences read aloud by three people in Debian's pocketsphinx-testdata (a
// spoken command, five card names, five sentences of an audiobook; converted to 8000 Hz), and
// BM_SoundDetectReadingFiveSeconds with one of them, the 5.3 s audiobook sentence. With
// PARLORA_BENCH_FOLDER (synthetic) or PARLORA_BENCH_READINGS_FOLDER (read) set, the recordings
// (8000 Hz, "NN.wav") and their sentences ("NN.txt") are written there, so that another recogniser can
// be run on the same recordings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "engines/StdoutRedirect.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "engines/recogniser/compiler/CallFlex.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 5.0;
const char* const kSentence = "the quick brown fox jumps over the lazy dog and runs far away";

const char* const kSentences[] = {
    "hello world",           "good morning teacher",   "I like to read books",  "the cat sat on the mat",
    "open your book please", "thank you very much",    "how are you today",     "where is the library",
    "my name is Lucy",       "she sells sea shells",   "one two three four",    "we play football after school"};

struct Setup {
  fs::path folder;
  fs::path grammar;
  fs::path wav;
  bool ready = false;
};

// Compiles "sentence | _FILL" into `grammar`; false when it fails.
bool compileSentence(const std::string& sentence, const fs::path& grammar) {
  fs::create_directories(grammar);
  const std::string text = "start(_S). _S --->  " + sentence + " | _FILL.";
  const std::string data = std::string(PARLORA_RESOURCES_DIR) + "/Data";
  if (CallFlex(data.c_str(), text.c_str(), grammar.c_str(), "Lang") != 0) return false;
  gramlen(text.c_str(), grammar.c_str());
  return true;
}

// The sentence spoken by espeak-ng into `wav` (sox: 8000 Hz 16-bit mono), with `pad` seconds of
// silence before and after and at most `seconds` long (0: no limit).
bool speak(const std::string& sentence, const fs::path& wav, double pad, double seconds) {
  const fs::path raw = wav.parent_path() / (wav.stem().string() + "-raw.wav");
  const std::string say = "espeak-ng -s 130 -w '" + raw.string() + "' '" + sentence + "'";
  std::string convert = "sox -R '" + raw.string() + "' -r 8000 -c 1 -b 16 -e signed-integer '" + wav.string() +
                        "' pad " + std::to_string(pad) + " " + std::to_string(pad);
  if (seconds > 0) convert += " trim 0 " + std::to_string(seconds);
  const bool done = std::system(say.c_str()) == 0 && std::system(convert.c_str()) == 0;
  fs::remove(raw);
  return done;
}

// Writes the grammar folder and a 5 s spoken recording (espeak-ng and sox), once.
const Setup& setup() {
  static Setup s = [] {
    Setup r;
    r.folder = fs::temp_directory_path() / ("bench-recogniser-" + std::to_string(getpid()));
    r.grammar = r.folder / "grammar";
    r.wav = r.folder / "sentence.wav";
    r.ready = compileSentence(kSentence, r.grammar) && speak(kSentence, r.wav, 0.3, kSeconds);
    return r;
  }();
  return s;
}

void BM_SoundDetectFiveSeconds(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.ready) {
    state.SkipWithError("grammar or recording could not be prepared");
    return;
  }
  std::optional<std::string> text;
  std::int16_t confidence = 0;
  {
    const StdoutRedirect quiet;
    for (auto _ : state) {
      const asr::AResult result = asr::sound_detect(s.grammar.string(), 80000, s.wav.string(),
                                                    (s.folder / "recosession.jac").string(), "hlrtree.bin_nouse", text,
                                                    confidence);
      benchmark::DoNotOptimize(result.returnCode);
    }
  }
  state.counters["rtf"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds,
                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(text.value_or("(none)") + " " + std::to_string(confidence));
}
BENCHMARK(BM_SoundDetectFiveSeconds)->Unit(benchmark::kMillisecond);

struct Recording {
  fs::path grammar;
  fs::path wav;
};

// One sentence of a recording set and how its recording is written (8000 Hz, 16-bit mono) to a path.
struct Source {
  std::string sentence;
  std::function<bool(const fs::path&)> write;
};

// The recordings of `sources` with their grammars, written into the folder named by `folderVariable`
// (else a folder of the run named `name`); empty when one cannot be made.
std::vector<Recording> makeRecordings(const std::vector<Source>& sources, const char* folderVariable,
                                      const std::string& name) {
  const char* chosen = std::getenv(folderVariable);
  const fs::path folder = chosen != nullptr ? fs::path(chosen) : setup().folder / name;
  fs::create_directories(folder);
  std::vector<Recording> r;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string stem = (i < 10 ? "0" : "") + std::to_string(i);
    Recording one{setup().folder / (name + "-grammar-" + stem), folder / (stem + ".wav")};
    if (!compileSentence(sources[i].sentence, one.grammar) || !sources[i].write(one.wav)) return {};
    std::ofstream(folder / (stem + ".txt")) << sources[i].sentence << "\n";
    r.push_back(one);
  }
  return r;
}

// The twelve synthetic recordings with their grammars, made once.
const std::vector<Recording>& recordings() {
  static const std::vector<Recording> made = [] {
    std::vector<Source> sources;
    for (const char* sentence : kSentences)
      sources.push_back({sentence, [sentence](const fs::path& wav) { return speak(sentence, wav, 0.5, 0); }});
    return makeRecordings(sources, "PARLORA_BENCH_FOLDER", "recordings");
  }();
  return made;
}

const fs::path kReadingsFolder = "/usr/share/pocketsphinx/test/data";

// `from` (a 16 kHz wav, or raw 16-bit samples when `raw`) as 8000 Hz 16-bit mono.
bool resample(const fs::path& from, bool raw, const fs::path& wav) {
  const std::string format = raw ? "-t raw -r 16000 -e signed -b 16 -c 1 " : "";
  const std::string command = "sox -R " + format + "'" + from.string() + "' -r 8000 -c 1 -b 16 -e signed-integer '" +
                              wav.string() + "'";
  return std::system(command.c_str()) == 0;
}

// The read sentences of pocketsphinx-testdata: its spoken command and the lines of its two transcriptions
// ("<s> TEXT </s> (ID)", the recording ID.wav beside them).
std::vector<Source> readingSources() {
  std::vector<Source> sources;
  const fs::path command = kReadingsFolder / "goforward.raw";
  if (!fs::exists(command)) return sources;
  sources.push_back({"go forward ten meters", [command](const fs::path& wav) { return resample(command, true, wav); }});
  const std::regex line(R"(<s>\s*(.*?)\s*</s>\s*\((.+)\))");
  for (const char* list : {"cards/cards.transcription", "librivox/transcription"}) {
    std::ifstream in(kReadingsFolder / list);
    std::smatch found;
    for (std::string text; std::getline(in, text);) {
      if (!std::regex_search(text, found, line)) continue;
      const fs::path from = (kReadingsFolder / list).parent_path() / (found[2].str() + ".wav");
      sources.push_back({found[1].str(), [from](const fs::path& wav) { return resample(from, false, wav); }});
    }
  }
  return sources;
}

// The eleven read recordings with their grammars, made once; empty when the package is not installed.
const std::vector<Recording>& readings() {
  static const std::vector<Recording> made = [] {
    const std::vector<Source> sources = readingSources();
    return sources.size() == 11 ? makeRecordings(sources, "PARLORA_BENCH_READINGS_FOLDER", "readings")
                                : std::vector<Recording>{};
  }();
  return made;
}

// Recognises every recording of `set` per iteration; the label counts those recognised as their sentence.
void recogniseAll(benchmark::State& state, const std::vector<Recording>& set) {
  if (set.empty()) {
    state.SkipWithError("grammars or recordings could not be prepared");
    return;
  }
  std::optional<std::string> text;
  std::int16_t confidence = 0;
  int recognised = 0;
  {
    const StdoutRedirect quiet;
    for (auto _ : state) {
      recognised = 0;
      for (const Recording& r : set) {
        const asr::AResult result = asr::sound_detect(r.grammar.string(), 80000, r.wav.string(),
                                                      (setup().folder / "recosession.jac").string(),
                                                      "hlrtree.bin_nouse", text, confidence);
        benchmark::DoNotOptimize(result.returnCode);
        recognised += confidence == -200 ? 1 : 0;
      }
    }
  }
  state.counters["recordings"] = static_cast<double>(set.size());
  state.SetLabel(std::to_string(recognised) + " of " + std::to_string(set.size()) + " recognised");
}

void BM_SoundDetectRecordings(benchmark::State& state) { recogniseAll(state, recordings()); }
BENCHMARK(BM_SoundDetectRecordings)->Unit(benchmark::kMillisecond);

void BM_SoundDetectReadings(benchmark::State& state) { recogniseAll(state, readings()); }
BENCHMARK(BM_SoundDetectReadings)->Unit(benchmark::kMillisecond);

// The 5.3 s audiobook sentence of the readings ("unless to be rather cold hearted ...") alone.
void BM_SoundDetectReadingFiveSeconds(benchmark::State& state) {
  const std::vector<Recording>& set = readings();
  recogniseAll(state, set.size() > 8 ? std::vector<Recording>{set[8]} : std::vector<Recording>{});
}
BENCHMARK(BM_SoundDetectReadingFiveSeconds)->Unit(benchmark::kMillisecond);

// Everyday words, most of them outside the demo lessons, from which the compile benchmarks draw
// their sentences.
const char* const kWordList[] = {
    "apple",   "banana", "orange",  "window",  "garden",  "teacher", "school",  "river",   "mountain", "pencil",
    "yellow",  "purple", "quickly", "slowly",  "happy",   "angry",   "tired",   "hungry",  "morning",  "evening",
    "kitchen", "bottle", "jacket",  "blanket", "doctor",  "farmer",  "driver",  "market",  "station",  "holiday",
    "bridge",  "castle", "forest",  "island",  "ocean",   "desert",  "village", "city",    "country",  "planet",
    "rabbit",  "monkey", "turtle",  "dolphin", "penguin", "giraffe", "zebra",   "tiger",   "spider",   "butterfly",
    "carry",   "throw",  "catch",   "climb",   "follow",  "explain", "remember", "forget", "borrow",   "answer",
    "bright",  "narrow", "heavy",   "gentle",  "famous",  "strange", "careful", "simple",  "modern",   "ancient",
    "weather", "summer", "winter",  "autumn",  "spring",  "thunder", "rainbow", "shadow",  "whisper",  "journey"};

// The index-th twelve-word sentence of the list: every index a sentence of its own.
std::string drawnSentence(std::uint64_t index) {
  std::uint64_t state = index * 6364136223846793005ULL + 1442695040888963407ULL;
  std::string sentence;
  for (int w = 0; w < 12; ++w) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    sentence += (w == 0 ? "" : " ") + std::string(kWordList[(state >> 33) % std::size(kWordList)]);
  }
  return sentence;
}

// The folder the compile benchmarks write their grammars into (nothing else is prepared for them),
// removed when the process ends.
const fs::path& compileFolder() {
  struct Folder {
    fs::path path;
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  };
  static const Folder folder{fs::temp_directory_path() / ("bench-compile-" + std::to_string(getpid()))};
  return folder.path;
}

// One compile of a twelve-word sentence against the shipped language, each iteration a new one,
// after a first compile has read the language.
void BM_CompileNewSentencesShippedData(benchmark::State& state) {
  const fs::path grammar = compileFolder() / "drawn";
  std::uint64_t index = 0;
  const StdoutRedirect quiet;
  if (!compileSentence(drawnSentence(index++), grammar)) {
    state.SkipWithError("the shipped language does not compile");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(compileSentence(drawnSentence(index++), grammar));
}
BENCHMARK(BM_CompileNewSentencesShippedData)->Unit(benchmark::kMillisecond);

// The first compile of a process: the shipped language read from its files, then a new sentence.
// Meaningful only as the first benchmark a process runs (--benchmark_filter).
void BM_FirstCompileShippedData(benchmark::State& state) {
  const fs::path grammar = compileFolder() / "first";
  const StdoutRedirect quiet;
  for (auto _ : state) benchmark::DoNotOptimize(compileSentence(drawnSentence(7), grammar));
}
BENCHMARK(BM_FirstCompileShippedData)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
