#include "host/qt/flow/FlowParser.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using qthost::FlowParser;
using qthost::FlowStep;

void write(const TempDir& dir, const std::string& name, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    std::ofstream(dir.file(name)) << text;
}

TEST(FlowParserTest, AMicrophoneStepTakesOneFileOrAListHeardInTurn)
{
    const auto flow = FlowParser::parse("- microphone: learner.wav\n- microphone: [one.wav, two.wav, three.wav]\n");
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    ASSERT_EQ(flow.steps.size(), 2u);
    EXPECT_EQ(flow.steps[0].kind, FlowStep::Kind::Microphone);
    EXPECT_EQ(flow.steps[0].files, (std::vector<std::string>{"learner.wav"}));
    EXPECT_EQ(flow.steps[1].files, (std::vector<std::string>{"one.wav", "two.wav", "three.wav"}));
    EXPECT_EQ(flow.steps[1].line, 2);
    EXPECT_EQ(flow.steps[1].describe(), "microphone one.wav two.wav three.wav");
}

TEST(FlowParserTest, AMicrophoneStepWithoutFilesIsRefusedWithItsLine)
{
    const std::vector<std::string> bad = {"- back\n- microphone: []\n", "- back\n- microphone: {file: a.wav}\n",
                                          "- back\n- microphone: [a.wav, [b.wav]]\n"};
    for (const auto& yaml : bad) {
        const auto flow = FlowParser::parse(yaml);
        EXPECT_TRUE(flow.steps.empty()) << yaml;
        EXPECT_EQ(flow.error.rfind("line 2: microphone", 0), 0u) << flow.error;
    }
}

TEST(FlowParserTest, RunFlowPutsTheIncludedStepsInPlaceWithTheirFileAndLine)
{
    const TempDir dir("flow-parser");
    write(dir, "main.yaml", "- back\n- runFlow: parts/login.yaml\n- wait: 1\n");
    write(dir, "parts/login.yaml", "- tapOn: OK\n- runFlow: ../last.yaml\n");
    write(dir, "last.yaml", "# the end\n- assertVisible: Home\n");
    const auto flow = FlowParser::parseFile(dir.file("main.yaml"));
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    ASSERT_EQ(flow.steps.size(), 4u);
    EXPECT_EQ(flow.steps[0].where(), "line 1");
    EXPECT_EQ(flow.steps[1].describe(), "tapOn \"OK\"");
    EXPECT_EQ(flow.steps[1].where(), dir.file("parts/login.yaml") + " line 1");
    EXPECT_EQ(flow.steps[2].describe(), "assertVisible \"Home\"");
    EXPECT_EQ(flow.steps[2].where(), dir.file("parts/../last.yaml") + " line 2");
    EXPECT_EQ(flow.steps[3].where(), "line 3");
}

TEST(FlowParserTest, AnIncludedFlowThatCannotBeReadIsRefusedWithTheIncludingLine)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // main.yaml first
        std::string error;
    };
    const std::vector<Case> cases = {
        {"itself", {{"main.yaml", "- back\n- runFlow: main.yaml\n"}},
         "line 2: runFlow main.yaml: a flow cannot include itself"},
        {"through another",
         {{"main.yaml", "- runFlow: a.yaml\n"}, {"a.yaml", "- back\n- runFlow: sub/b.yaml\n"},
          {"sub/b.yaml", "- runFlow: ../a.yaml\n"}},
         "line 1: runFlow a.yaml: line 2: runFlow sub/b.yaml: line 1: runFlow ../a.yaml: a flow cannot include itself"},
        {"missing", {{"main.yaml", "- back\n- back\n- runFlow: gone.yaml\n"}}, "line 3: runFlow gone.yaml: cannot read"},
        {"bad step inside", {{"main.yaml", "- runFlow: a.yaml\n"}, {"a.yaml", "- back\n- fly: away\n"}},
         "line 1: runFlow a.yaml: line 2: unknown step fly"},
        {"no file named", {{"main.yaml", "- back\n- runFlow: [a.yaml]\n"}}, "line 2: runFlow needs a text"},
    };
    for (const auto& c : cases) {
        const TempDir dir("flow-parser");
        for (const auto& [name, text] : c.files) write(dir, name, text);
        const auto flow = FlowParser::parseFile(dir.file("main.yaml"));
        EXPECT_TRUE(flow.steps.empty()) << c.name;
        EXPECT_EQ(flow.error.rfind(c.error, 0), 0u) << c.name << ": " << flow.error;
    }
}

TEST(FlowParserTest, AFileIncludedTwiceOneAfterTheOtherIsNoCycle)
{
    const TempDir dir("flow-parser");
    write(dir, "main.yaml", "- runFlow: part.yaml\n- runFlow: part.yaml\n");
    write(dir, "part.yaml", "- back\n");
    const auto flow = FlowParser::parseFile(dir.file("main.yaml"));
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    EXPECT_EQ(flow.steps.size(), 2u);
}

} // namespace
