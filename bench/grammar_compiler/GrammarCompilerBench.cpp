// Compiling a twelve-word sentence grammar against the application's English language data,
// the work done before every recognition. Goal: under 5 ms.
#include <benchmark/benchmark.h>


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engines/StdoutRedirect.h"
#include "engines/recogniser/compiler/CallFlex.h"

static void BM_CallFlexTwelveWordSentence(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-grammar-compiler-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path out = pattern;
  const char* grammar =
      "start(_S). _S --->  my friend and I like to read books in the school library | _FILL.";
  {
    const StdoutRedirect quiet;  // the compiler's console traces
    for (auto _ : state) {
      if (CallFlex(PARLORA_LANGUAGE_DATA_DIR, grammar, out.c_str(), "Lang") != 0) {
        state.SkipWithError("compilation failed");
        break;
      }
    }
  }
  std::filesystem::remove_all(out);
}
BENCHMARK(BM_CallFlexTwelveWordSentence)->Unit(benchmark::kMillisecond);
