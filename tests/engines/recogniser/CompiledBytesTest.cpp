// The grammar compiler's output, byte for byte: a table of sentences compiled on the synthetic
// test languages must give exactly the files recorded in data/compiled-digests.txt (a 64-bit
// FNV-1a digest per file), however the compiler is made faster. A folder that held another
// grammar before must end up with the same bytes as a fresh one, and no temporary file is left.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CompilerFixture.h"
#include "engines/recogniser/compiler/CallFlex.h"
#include "langkit/LanguageDescription.h"
#include "support/TestPaths.h"

namespace compiled_bytes_test {

namespace fs = std::filesystem;

const fs::path kData = fs::path(PARLORA_SOURCE_DIR) / "tests/engines/recogniser/data";

// Every file a compile writes.
const char* const kFiles[] = {"word.lis", "net.bin",    "hmm2phone.bin", "hmm.bin",     "mu.bin",      "var.bin",
                              "tran.bin", "pdf.bin",    "mixture.bin",   "gconst.bin",  "scale.bin",   "dim.bin",
                              "config.bin", "o2amidx.bin", "vqcentr.bin", "sent_len.bin"};

// Dictionary words, a word of several pronunciations, words only the letter trees spell, a
// repeated word, several alternatives and a grammar without the filler.
const char* const kSentences[] = {
    "hello world | _FILL",
    "bed | _FILL",
    "bread rows held ax | _FILL",
    "fox wide fish | _FILL",
    "hello hello hello | _FILL",
    "worlds | rows | odd | o | ow | _FILL",
    "hellos bed world",
    "a deal for six kids is odd | bed | _FILL",
};

std::string fnv1a(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint64_t hash = 14695981039346656037ULL;
  for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
    hash = (hash ^ static_cast<unsigned char>(*it)) * 1099511628211ULL;
  }
  std::ostringstream out;
  out << std::hex << hash;
  return out.str();
}

// "description|sentence|file digest" for every file of the folder, one a line.
std::string digestsOf(const std::string& description, const std::string& sentence, const fs::path& folder) {
  std::string lines;
  for (const char* name : kFiles) {
    lines += description + "|" + sentence + "|" + name + " " +
             (fs::exists(folder / name) ? fnv1a(folder / name) : std::string("missing")) + "\n";
  }
  return lines;
}

std::string grammarOf(const std::string& sentence) { return "start(_S). _S --->  " + sentence + "."; }

class CompiledBytesTest : public ::testing::Test {
 protected:
  // Writes a description of kData as DATA/Lang of a folder of its own.
  fs::path languageOf(const std::string& description) {
    const fs::path data = folder_.path() / description;
    LanguageDescription described;
    std::string error;
    EXPECT_TRUE(LanguageDescription::load(kData / description, described, error)) << error;
    EXPECT_TRUE(described.write(data / "Lang", error)) << error;
    return data;
  }
  // Compiles the sentence into `out`, made when missing; false when the compiler refuses it.
  static bool compile(const fs::path& data, const std::string& sentence, const fs::path& out) {
    fs::create_directories(out);
    return CallFlex(data.c_str(), grammarOf(sentence).c_str(), out.c_str(), "Lang") == 0;
  }

  compiler_test::TempFolder folder_;
};

TEST_F(CompiledBytesTest, EverySentenceCompilesToTheRecordedBytes) {
  std::ifstream in(kData / "compiled-digests.txt");
  const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string actual;
  for (const char* description : {"synthetic.json", "synthetic-tree.json"}) {
    const fs::path data = languageOf(description);
    int n = 0;
    for (const char* sentence : kSentences) {
      const fs::path out = folder_.path() / "out" / description / std::to_string(n++);
      ASSERT_TRUE(compile(data, sentence, out)) << description << ": " << sentence;
      actual += digestsOf(description, sentence, out);
    }
  }
  EXPECT_EQ(actual, expected) << "the compiled files differ from data/compiled-digests.txt";
}

TEST_F(CompiledBytesTest, AFolderReusedForAnotherSentenceHoldsWhatAFreshOneHolds) {
  for (const char* description : {"synthetic.json", "synthetic-tree.json"}) {
    const fs::path data = languageOf(description);
    const fs::path reused = folder_.path() / "reused" / description;
    int n = 0;
    // Each sentence over the one before it, the last one over the first again.
    for (const char* sentence : {kSentences[2], kSentences[0], kSentences[5], kSentences[2]}) {
      const fs::path fresh = folder_.path() / "fresh" / description / std::to_string(n++);
      ASSERT_TRUE(compile(data, sentence, reused));
      ASSERT_TRUE(compile(data, sentence, fresh));
      EXPECT_EQ(digestsOf(description, sentence, reused), digestsOf(description, sentence, fresh)) << sentence;
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(reused)) names.push_back(entry.path().filename().string());
      EXPECT_EQ(names.size(), std::size(kFiles)) << "a temporary file was left beside the compiled ones";
    }
  }
}

}  // namespace compiled_bytes_test
