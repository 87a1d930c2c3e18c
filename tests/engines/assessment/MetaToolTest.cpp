// The metatool developer tool against the engine's parser: what the tool
// writes from a JSON description, the parser reads back, and the tool prints
// the same description again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/files/MetaResult.h"

namespace assess {
namespace meta_tool_test {

namespace fs = std::filesystem;

// Gives each test its own scratch folder and the path of the tool, which is run as a separate
// process.
class MetaToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Goes from the running test binary up past its own folder to the sibling bin folder, so
        // the tool is found whatever the working directory is. /proc/self/exe ties this to Linux.
        tool_ = fs::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "metatool";
        if (!fs::exists(tool_)) {
            GTEST_SKIP() << "metatool is not built next to the tests";
        }
        // The random suffix keeps test runs going on at the same time out of each other's files.
        folder_ = fs::temp_directory_path() / ("metatool-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when no folder was created and the path is
        // still empty.
        if (!folder_.empty()) {
            fs::remove_all(folder_);
        }
    }
    // Both output streams go to the output file, so anything the tool prints beside its JSON would
    // break the later parse. On Linux std::system returns a wait status, not the plain exit code,
    // so callers compare it only with 0.
    int Tool(const std::string& arguments, const fs::path& output) {
        const std::string command = tool_.string() + " " + arguments + " > " + output.string() + " 2>&1";
        return std::system(command.c_str());
    }

    fs::path tool_;
    fs::path folder_;
};

// The letters of the phones join up to the full text of each word, and the weights are exact in
// Q13, so the round trip can be compared for equality.
const char* kDescription = R"({"words": [
  {"text": "GOOD", "phones": [{"letters": "G", "start": 1200, "end": 1900, "weight": 1.0},
                              {"letters": "OO", "start": 1900, "end": 2600, "weight": 0.5},
                              {"letters": "D", "start": 2600, "end": 3000, "weight": 1.25}]},
  {"text": "MORNING", "phones": [{"letters": "MOR", "start": 3100, "end": 4000, "weight": 1.0},
                                 {"letters": "NING", "start": 4000, "end": 5200, "weight": -0.5}]}]})";

TEST_F(MetaToolTest, WrittenMetaParsesAndPrintsBackTheSameDescription) {
    const fs::path description = folder_ / "description.json";
    const fs::path meta = folder_ / "1.wav.meta-modc3";
    // The temporary stream closes at the end of this statement, so the description is on disk
    // before the tool starts.
    std::ofstream(description) << kDescription;
    ASSERT_EQ(Tool("write " + description.string() + " " + meta.string(), folder_ / "write.log"), 0);

    std::ifstream in(meta, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The scope must be open before ParseMeta_f, which allocates its result from the chain.
    ChainScope scope;
    MetaResult* parsed = ParseMeta_f(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(parsed->wordCount, 2);
    ASSERT_EQ(parsed->phoneCount, 5);
    EXPECT_STREQ(parsed->words[1].text, "MORNING");
    EXPECT_EQ(parsed->words[0].startSample, 1200);
    EXPECT_EQ(parsed->words[0].endSample, 3000);
    EXPECT_EQ(parsed->words[1].startSample, 3100);
    EXPECT_EQ(parsed->words[1].endSample, 5200);
    EXPECT_STREQ(parsed->phones[3].text, "MOR");
    EXPECT_EQ(parsed->phones[4].startSample, 4000);
    EXPECT_FLOAT_EQ(parsed->phones[4].weight, -0.5f);

    const fs::path printed = folder_ / "read.json";
    // The parser changed only the bytes in memory; the tool reads the untouched file.
    ASSERT_EQ(Tool("read " + meta.string(), printed), 0);
    std::ifstream printedIn(printed);
    // Comparing parsed JSON ignores spacing and key order, and 1 equals 1.0.
    EXPECT_EQ(nlohmann::json::parse(printedIn), nlohmann::json::parse(kDescription));
}

TEST_F(MetaToolTest, RefusesWhatItCannotWriteOrRead) {
    const fs::path description = folder_ / "gap.json";
    std::ofstream(description) << R"({"words": [{"text": "GOOD", "phones": [{"letters": "G", "start": 0, "end": 1}]}]})";
    // The only phone covers "G" and leaves "OOD" without one, so the tool must report failure.
    EXPECT_NE(Tool("write " + description.string() + " " + (folder_ / "x.meta").string(), folder_ / "log"), 0);
    // The description is JSON text, not a meta, so reading it as one has to fail; so does a call
    // without arguments.
    EXPECT_NE(Tool("read " + description.string(), folder_ / "log"), 0);
    EXPECT_NE(Tool("", folder_ / "log"), 0);
}

}  // namespace meta_tool_test
}  // namespace assess
