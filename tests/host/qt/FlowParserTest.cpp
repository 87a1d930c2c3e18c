#include "host/qt/flow/FlowParser.h"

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

} // namespace
