// The `recognise` tool run as a program: its JSON, its exit status, its own
// compensation file and its bounded reading of hostile audio.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "RecoAudioFixtures.h"
#include "ToneModel.h"
#include "ToneModelFixture.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "support/TestPaths.h"

namespace asr {
namespace recognise_tool_test {

using testing::ToneModel;

struct ToolRun {
  int exitStatus = -1;
  nlohmann::json output;
};

class RecogniseToolTest : public testing::ToneModelFixture {
 protected:
  // Runs the tool with TMPDIR set to `temporary` and at most 100 MB of address space (an
  // allocation beyond it fails, and the tool aborts); stderr is dropped.
  static ToolRun run(const std::string& arguments, const std::filesystem::path& temporary) {
    const std::string command = "ulimit -v 102400 && TMPDIR='" + temporary.string() + "' '" + PARLORA_RECOGNISE + "' " +
                                arguments + " 2>/dev/null";
    ToolRun r;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    r.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = nlohmann::json::parse(text, nullptr, false);
    return r;
  }
  static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
};

TEST_F(RecogniseToolTest, PrintsWordNamesThatAreNotUtf8WithReplacementCharacters) {
  // The same grammar with "bad" renamed in its word list to a Latin-1 name.
  const auto grammar = model_->compile("ace bad", "latin1-grammar");
  std::ifstream in(grammar / "word.lis", std::ios::binary);
  std::string words((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const std::size_t at = words.find("bad\n");
  ASSERT_NE(at, std::string::npos);
  words.replace(at, 3, "b\xE9" "d");
  std::ofstream(grammar / "word.lis", std::ios::binary) << words;
  const auto wav = *folder_ / "latin1.wav";
  ToneModel::writeRecording(wav, model_->sequence("ace bad"));
  testing::ScratchFolder temporary;
  const ToolRun r = run(quoted(grammar) + " " + quoted(wav), temporary.path());
  EXPECT_EQ(r.exitStatus, 0);
  ASSERT_TRUE(r.output.is_object());
  const std::string text = r.output.value("text", "");
  EXPECT_NE(text.find("ace"), std::string::npos) << text;
  EXPECT_NE(text.find("b\xEF\xBF\xBD" "d"), std::string::npos) << text;
  EXPECT_EQ(r.output.value("returnCode", 1), 0);
}

TEST_F(RecogniseToolTest, WorksInACompensationFolderOfItsOwn) {
  // A compensation file of another model set where a shared one would be: it is not read.
  testing::ScratchFolder temporary;
  std::vector<unsigned char> twenty(48 + 18 * 20, 0);
  twenty[0] = 20;
  twenty[2] = 26;
  testing::writeBytes(temporary / "recosession.jac", twenty);
  const auto wav = *folder_ / "own.wav";
  ToneModel::writeRecording(wav, model_->sequence("ace bad"));
  const ToolRun r = run(quoted(*grammar_) + " " + quoted(wav), temporary.path());
  EXPECT_EQ(r.exitStatus, 0);
  ASSERT_TRUE(r.output.is_object());
  EXPECT_EQ(r.output.value("returnCode", 1), 0);
  EXPECT_EQ(r.output.value("confidence", 0), -200);
  // Nothing of the run is left behind.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1u);
}

TEST_F(RecogniseToolTest, UnreadableAudioEndsWithItsExitStatusWithinAHundredMegabytes) {
  testing::ScratchFolder temporary;
  std::filesystem::create_symlink("/dev/zero", temporary / "endless.wav");
  testing::writeBytes(temporary / "garbage.wav", std::vector<unsigned char>(5000, 'x'));
  for (const char* name : {"endless.wav", "garbage.wav", "missing.wav"}) {
    const ToolRun r = run(quoted(*grammar_) + " " + quoted(temporary / name) + " --jac " + quoted(temporary / "r.jac"),
                      temporary.path());
    EXPECT_EQ(r.exitStatus, 3) << name;
    ASSERT_TRUE(r.output.is_object()) << name;
    EXPECT_EQ(r.output.value("text", ""), kFailureText) << name;
  }
}

}  // namespace recognise_tool_test
}  // namespace asr
