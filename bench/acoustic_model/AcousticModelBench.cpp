// One recognition (sound_detect) of a 5 s spoken recording against its one-sentence grammar, with
// the application's model set (resources/Data) and with another one to compare it with: the
// language folder named by the environment variable PARLORA_ACOUSTIC_DATA, else the one that
// scripts/train-acoustic-model.sh last wrote to build/acoustic/Data (see the README for the
// formula placeholder the trained set replaced). Aim: under 20 ms on one core, never above 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engines/StdoutRedirect.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "engines/recogniser/compiler/CallFlex.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 5.0;
const char* const kSentence = "the quick brown fox jumps over the lazy dog and runs far away";

fs::path scratch() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / ("bench-acoustic-" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// The 5 s recording (espeak-ng and sox), written once; empty when it cannot be made.
std::string recording() {
  static const std::string wav = [] {
    const fs::path raw = scratch() / "raw.wav", out = scratch() / "sentence.wav";
    const std::string speak = "espeak-ng -s 130 -w '" + raw.string() + "' '" + kSentence + "'";
    const std::string convert = "sox -R '" + raw.string() + "' -r 8000 -c 1 -b 16 -e signed-integer '" +
                                out.string() + "' pad 0.3 0 trim 0 " + std::to_string(kSeconds);
    return std::system(speak.c_str()) == 0 && std::system(convert.c_str()) == 0 ? out.string() : std::string();
  }();
  return wav;
}

// Compiles the sentence grammar against the language folder `data`/Lang into a folder of `name`.
std::optional<fs::path> grammar(const std::string& data, const std::string& name) {
  const fs::path folder = scratch() / name;
  fs::create_directories(folder);
  const std::string text = std::string("start(_S). _S --->  ") + kSentence + " | _FILL.";
  if (!fs::exists(fs::path(data) / "Lang") || CallFlex(data.c_str(), text.c_str(), (folder.string() + "/").c_str(), "Lang") != 0) {
    return std::nullopt;
  }
  gramlen(text.c_str(), folder.c_str());
  return folder;
}

void recognise(benchmark::State& state, const std::string& data, const std::string& name) {
  const auto folder = grammar(data, name);
  const std::string wav = recording();
  if (!folder || wav.empty()) {
    state.SkipWithError(("no language folder in " + data + " or no recording").c_str());
    return;
  }
  std::optional<std::string> text;
  std::int16_t confidence = 0;
  {
    const StdoutRedirect quiet;
    for (auto _ : state) {
      const asr::AResult result = asr::sound_detect(folder->string() + "/", 80000, wav,
                                                    (scratch() / "recosession.jac").string(), "hlrtree.bin_nouse", text,
                                                    confidence);
      benchmark::DoNotOptimize(result.returnCode);
    }
  }
  state.SetLabel(text.value_or("(none)"));
}

void BM_ApplicationModelSet(benchmark::State& state) {
  recognise(state, std::string(PARLORA_RESOURCES_DIR) + "/Data", "application");
}
BENCHMARK(BM_ApplicationModelSet)->Unit(benchmark::kMillisecond);

void BM_ComparedModelSet(benchmark::State& state) {
  const char* chosen = std::getenv("PARLORA_ACOUSTIC_DATA");
  recognise(state, chosen != nullptr ? chosen : PARLORA_TRAINED_DATA, "compared");
}
BENCHMARK(BM_ComparedModelSet)->Unit(benchmark::kMillisecond);

}  // namespace
