// Compiling a twelve-word sentence grammar, the work done before every recognition: against the
// application's language data (resources/Data, what the practice screen compiles against; goal:
// under 3 ms once the language is loaded) and against the full English dictionary when the build
// made it. The language is read once per process: the first compile of a process, which reads
// it, is measured on its own (run alone, one iteration, in a fresh process; see bench/run.sh).
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/StdoutRedirect.h"
#include "engines/recogniser/compiler/CallFlex.h"

namespace {

const char* const kGrammar =
    "start(_S). _S --->  my friend and I like to read books in the school library | _FILL.";
const char* const kOtherGrammar =
    "start(_S). _S --->  we often walk to the old park near our house after dinner | _FILL.";

// Compiles into one folder, as the practice screen does: the same sentence again (an attempt
// repeated), or with `alternate` a different sentence each time.
void compileRepeatedly(benchmark::State& state, const char* dataFolder, bool alternate = false) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-grammar-compiler-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path out = pattern;
  {
    const StdoutRedirect quiet;  // the compiler's console traces
    bool other = false;
    for (auto _ : state) {
      other = alternate && !other;
      if (CallFlex(dataFolder, other ? kOtherGrammar : kGrammar, out.c_str(), "Lang") != 0) {
        state.SkipWithError("compilation failed");
        break;
      }
    }
  }
  std::filesystem::remove_all(out);
}

// Registered first, so that with a filter of its own it is the first compile of the process.
void BM_FirstCompileApplicationData(benchmark::State& state) { compileRepeatedly(state, PARLORA_APP_LANGUAGE_DIR); }
BENCHMARK(BM_FirstCompileApplicationData)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CompileApplicationData(benchmark::State& state) { compileRepeatedly(state, PARLORA_APP_LANGUAGE_DIR); }
BENCHMARK(BM_CompileApplicationData)->Unit(benchmark::kMillisecond);

void BM_CompileApplicationDataNewSentence(benchmark::State& state) {
  compileRepeatedly(state, PARLORA_APP_LANGUAGE_DIR, true);
}
BENCHMARK(BM_CompileApplicationDataNewSentence)->Unit(benchmark::kMillisecond);

void BM_CallFlexTwelveWordSentence(benchmark::State& state) { compileRepeatedly(state, PARLORA_LANGUAGE_DATA_DIR); }
BENCHMARK(BM_CallFlexTwelveWordSentence)->Unit(benchmark::kMillisecond);

}  // namespace
