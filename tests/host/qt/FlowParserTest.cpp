#include "host/qt/flow/FlowParser.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using qthost::FlowParser;
using qthost::FlowStep;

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

TEST(FlowParserTest, EveryMalformedStepIsReportedWithItsOwnLine)
{
    struct Case {
        const char* step;
        const char* says;
    };
    const Case cases[] = {
        {"tapOn: {foo: 1}", "tapOn does not take foo"},
        {"tapOn: {index: 1}", "tapOn needs a text"},
        {"tapOn: [a, b]", "tapOn needs a text"},
        {"tapOn: {point: \"1;2\"}", "point must read"},
        {"waitFor: {visible: x, after: 2}", "waitFor does not take after"},
        {"waitFor: {visible: [x]}", "visible needs a text"},
        {"wait: soon", "wait needs a number"},
        {"pressKey: Space", "pressKey takes Enter or Backspace"},
        {"assertVisible: {text: a}", "assertVisible needs a text"},
        {"? [a]\n  : b", "cannot be read"},
        {"takeScreenshot: ../outside", "inside the screenshot folder"},
        {"takeScreenshot: /tmp/outside", "inside the screenshot folder"},
        {"takeScreenshot: a/../../outside", "inside the screenshot folder"},
        {"flyTo: moon", "unknown step flyTo"},
    };
    for (const Case& c : cases) {
        const auto flow = FlowParser::parse("- back\n- back\n- " + std::string(c.step) + "\n");
        EXPECT_TRUE(flow.steps.empty()) << c.step;
        EXPECT_EQ(flow.error.rfind("line 3: ", 0), 0u) << c.step << " -> " << flow.error;
        EXPECT_NE(flow.error.find(c.says), std::string::npos) << c.step << " -> " << flow.error;
    }
    const auto nested = FlowParser::parse("- takeScreenshot: reminder/set\n");
    ASSERT_EQ(nested.steps.size(), 1u) << nested.error;
    EXPECT_EQ(nested.steps[0].text, "reminder/set");
}

TEST(FlowParserTest, FilesTheFlowNamesAreCheckedWhenItIsRead)
{
    TempDir dir("flowfiles");
    std::ofstream(dir.file("heard.wav")) << "RIFF";
    const std::string flowFile = dir.file("flow.yaml");
    std::ofstream(flowFile) << "- back\n- microphone: [heard.wav, " << dir.file("heard.wav") << "]\n";
    const auto good = FlowParser::parseFile(flowFile);
    ASSERT_TRUE(good.error.empty()) << good.error;
    EXPECT_EQ(good.steps[1].files, (std::vector<std::string>{dir.file("heard.wav"), dir.file("heard.wav")}));

    std::ofstream(flowFile) << "- back\n- microphone: heard.wav\n- back\n- microphone: [heard.wav, gone.wav]\n";
    const auto missing = FlowParser::parseFile(flowFile);
    EXPECT_TRUE(missing.steps.empty());
    EXPECT_EQ(missing.error, "line 4: cannot find " + dir.file("gone.wav"));
}

} // namespace
