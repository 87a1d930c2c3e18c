// One whole recognition (sound_detect) of a 5 s recording against a
// one-sentence grammar compiled from the application's language data.
// The goal is under 50 ms on one core, a real-time factor below 0.01; the
// factor is reported as the "rtf" counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engines/StdoutRedirect.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "engines/recogniser/compiler/CallFlex.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 5.0;
const char* const kSentence = "the quick brown fox jumps over the lazy dog and runs far away";

struct Setup {
  fs::path folder;
  fs::path grammar;
  fs::path wav;
  bool ready = false;
};

// Writes the grammar folder and a 5 s spoken recording (espeak-ng and sox), once.
const Setup& setup() {
  static Setup s = [] {
    Setup r;
    r.folder = fs::temp_directory_path() / ("bench-recogniser-" + std::to_string(getpid()));
    r.grammar = r.folder / "grammar";
    fs::create_directories(r.grammar);
    const std::string grammar = std::string("start(_S). _S --->  ") + kSentence + " | _FILL.";
    const std::string data = std::string(PARLORA_RESOURCES_DIR) + "/Data";
    if (CallFlex(data.c_str(), grammar.c_str(), r.grammar.c_str(), "Lang") != 0) return r;
    gramlen(grammar.c_str(), r.grammar.c_str());
    r.wav = r.folder / "sentence.wav";
    const std::string speak = "espeak-ng -s 130 -w '" + (r.folder / "raw.wav").string() + "' '" + kSentence + "'";
    const std::string convert = "sox -R '" + (r.folder / "raw.wav").string() + "' -r 8000 -c 1 -b 16 -e signed-integer '" +
                                r.wav.string() + "' pad 0.3 0 trim 0 " + std::to_string(kSeconds);
    r.ready = std::system(speak.c_str()) == 0 && std::system(convert.c_str()) == 0;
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

}  // namespace

BENCHMARK_MAIN();
