/*
 * Feeds flow scripts in YAML to the parser and checks the steps it returns or the error it
 * reports. A flow is accepted whole or not at all: one bad step leaves the step list empty and an
 * error that starts with the line at fault. Scripts that stand alone are parsed from a string;
 * those that include other flows or need files on disk are written to a temporary folder and read
 * with parseFile. Most steps are compared through describe(), which also shows the defaults filled
 * in. Errors are mostly matched by their beginning, with rfind(text, 0) returning 0.
 */
#include "host/qt/flow/FlowParser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace flow_parser_test {

using qthost::FlowParser;
using qthost::FlowStep;

// Makes the parent folders first, so names such as "sub/b.yaml" work. The stream is a temporary,
// closed at the end of its statement, so the text is on file before the parser opens it.
void write(const TempDir& dir, const std::string& name, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    std::ofstream(dir.file(name)) << text;
}

TEST(FlowParserTest, AMicrophoneStepTakesOneFileOrAListHeardInTurn)
{
    // None of these recordings exist. Parsing from a string accepts that; parseFile is the one
    // that looks for them, as the last test shows.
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
    // The inner path is relative to the folder of the file that names it: "../last.yaml" from
    // parts/ leads back to the folder of main.yaml.
    write(dir, "parts/login.yaml", "- tapOn: OK\n- runFlow: ../last.yaml\n");
    write(dir, "last.yaml", "# the end\n- assertVisible: Home\n");
    const auto flow = FlowParser::parseFile(dir.file("main.yaml"));
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    // The runFlow lines leave no step of their own: back, tapOn, assertVisible and wait remain, in
    // the order they would run.
    ASSERT_EQ(flow.steps.size(), 4u);
    EXPECT_EQ(flow.steps[0].where(), "line 1");
    EXPECT_EQ(flow.steps[1].describe(), "tapOn \"OK\"");
    EXPECT_EQ(flow.steps[1].where(), dir.file("parts/login.yaml") + " line 1");
    EXPECT_EQ(flow.steps[2].describe(), "assertVisible \"Home\"");
    // The path is joined as written, with "parts/.." left in. The line is 2 because the comment
    // above the step counts.
    EXPECT_EQ(flow.steps[2].where(), dir.file("parts/../last.yaml") + " line 2");
    // Steps of the main file give their line alone; only included ones name their file.
    EXPECT_EQ(flow.steps[3].where(), "line 3");
}

TEST(FlowParserTest, AnIncludedFlowThatCannotBeReadIsRefusedWithTheIncludingLine)
{
    struct Case {
        const char* name;
        // A name may contain a folder; write() creates it.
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
        // A new folder for each case, so that a file left by an earlier one cannot be found by
        // accident.
        const TempDir dir("flow-parser");
        for (const auto& [name, text] : c.files) write(dir, name, text);
        const auto flow = FlowParser::parseFile(dir.file("main.yaml"));
        EXPECT_TRUE(flow.steps.empty()) << c.name;
        // Only the beginning is compared, which leaves the parser free to add details after the
        // expected text.
        EXPECT_EQ(flow.error.rfind(c.error, 0), 0u) << c.name << ": " << flow.error;
    }
}

TEST(FlowParserTest, AFileIncludedTwiceOneAfterTheOtherIsNoCycle)
{
    const TempDir dir("flow-parser");
    // The first inclusion is finished before the second begins. Only a file still being read
    // counts as a cycle, not one that was read before.
    write(dir, "main.yaml", "- runFlow: part.yaml\n- runFlow: part.yaml\n");
    write(dir, "part.yaml", "- back\n");
    const auto flow = FlowParser::parseFile(dir.file("main.yaml"));
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    EXPECT_EQ(flow.steps.size(), 2u);
}

TEST(FlowParserTest, TouchAndCameraStepsAreReadWithTheirDefaults)
{
    // Eleven lines make ten steps: the "index: 2" under the fourth step belongs to it as a second
    // key beside swipe. All later steps are therefore one line further down than their number.
    const auto flow = FlowParser::parse("- hold: {on: Talk}\n"
                                        "- hold: {on: Talk, seconds: 1.5, release: outside, index: 1}\n"
                                        "- swipe: {on: Row 2, direction: left}\n"
                                        "- swipe: {on: Page, direction: up, distance: 300}\n"
                                        "  index: 2\n"
                                        "- drag: {on: slider, by: \"200,-10\"}\n"
                                        "- drag: {from: \"10,20\", to: \"30.5,40\", seconds: 2}\n"
                                        "- camera: qr.png\n"
                                        "- camera: [a.png, b.png]\n"
                                        "- scrollUntilVisible: {element: More, on: list, direction: up}\n"
                                        "- scrollUntilVisible: {element: End, on: list, direction: up, distance: 80, times: 3}\n");
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    // The loop below indexes the steps by the size of `described`, so the count has to be right
    // before it runs.
    ASSERT_EQ(flow.steps.size(), 10u);
    // Values not given in the script show the defaults: a hold of 1 s released inside, a swipe of
    // 120, a drag of 0.5 s, and a scroll of 300 tried at most 20 times.
    const std::vector<std::string> described = {
        "hold \"Talk\" for 1 s",
        "hold \"Talk\" index 1 for 1.5 s, released outside",
        "swipe \"Row 2\" left 120",
        "swipe \"Page\" index 2 up 300",
        "drag \"slider\" by 200,-10 in 0.5 s",
        "drag from 10,20 to 30.5,40 in 2 s",
        "camera qr.png",
        "camera a.png b.png",
        "scrollUntilVisible \"More\" swiping \"list\" up 300 at most 20 times",
        "scrollUntilVisible \"End\" swiping \"list\" up 80 at most 3 times",
    };
    for (std::size_t i = 0; i < described.size(); ++i) EXPECT_EQ(flow.steps[i].describe(), described[i]);
    EXPECT_EQ(flow.steps[0].kind, FlowStep::Kind::Hold);
    EXPECT_FALSE(flow.steps[0].releaseOutside);
    EXPECT_EQ(flow.steps[4].kind, FlowStep::Kind::Drag);
    // A drag given by two points becomes a kind of its own, with its start in `point` and its end
    // in `to`; one that starts at a named element stays Drag.
    EXPECT_EQ(flow.steps[5].kind, FlowStep::Kind::DragPoint);
    EXPECT_EQ(flow.steps[5].point.x, 10);
    EXPECT_EQ(flow.steps[5].to.x, 30.5);
    EXPECT_EQ(flow.steps[7].kind, FlowStep::Kind::Camera);
    EXPECT_EQ(flow.steps[7].line, 9);
}

TEST(FlowParserTest, TouchAndCameraStepsThatCannotBeReadAreRefusedWithTheirLine)
{
    // Besides missing keys and wrong words, the cases cover numbers that do not fit: a times of
    // 3e9 is more than a 32-bit int can hold, and infinity as an index is too large while NaN is
    // no number at all. A drag with only `by` is told to name its element, whereas one with only
    // `from` gets the message with both forms.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"- hold: {seconds: 2}\n", "hold needs {on: \"TEXT\"}"},
        {"- hold: Talk\n", "hold needs {on: \"TEXT\"}"},
        {"- hold: {on: Talk, seconds: -1}\n", "seconds cannot be negative"},
        {"- hold: {on: Talk, seconds: 3e6}\n", "seconds is too large"},
        {"- hold: {on: Talk, release: above}\n", "release is inside or outside"},
        {"- swipe: {on: Row, direction: sideways}\n", "direction is left, right, up or down"},
        {"- swipe: {on: Row}\n", "swipe needs a direction"},
        {"- swipe: {on: Row, direction: left, distance: far}\n", "distance needs a number"},
        {"- tapOn: {text: Row, index: 1333333333333333333333333333333}\n", "index is too large"},
        {"- hold: {on: Talk, index: .inf}\n", "index is too large"},
        {"- tapOn: {text: Row, index: .nan}\n", "index needs a number"},
        {"- scrollUntilVisible: {element: More, on: list, direction: up, times: 3e9}\n", "times is too large"},
        {"- drag: {on: slider}\n", "drag needs {on: \"TEXT\", by: \"DX,DY\"} or {from: \"X,Y\", to: \"X,Y\"}"},
        {"- drag: {from: \"1,2\"}\n", "drag needs"},
        {"- drag: {on: slider, by: \"200\"}\n", "by must read \"x,y\""},
        {"- drag: {on: slider, by: \"200,x\"}\n", "by must read \"x,y\""},
        {"- drag: {from: \"1,2\", to: \"3,4,5\"}\n", "to must read \"x,y\""},
        {"- drag: {by: \"1,2\"}\n", "drag needs {on: \"TEXT\"}"},
        {"- camera: []\n", "camera needs at least one file"},
        {"- camera: {file: a.png}\n", "camera needs a text"},
        {"- scrollUntilVisible: {on: list, direction: up}\n", "scrollUntilVisible needs {element: \"TEXT\"}"},
        {"- scrollUntilVisible: {element: More, direction: up}\n", "scrollUntilVisible needs {on: \"TEXT\"}"},
        {"- scrollUntilVisible: {element: More, on: list}\n", "scrollUntilVisible needs a direction"},
    };
    for (const auto& [step, error] : cases) {
        const auto flow = FlowParser::parse("- back\n" + step);
        EXPECT_TRUE(flow.steps.empty()) << step;
        EXPECT_EQ(flow.error.rfind("line 2: " + error, 0), 0u) << step << " -> " << flow.error;
    }
}

TEST(FlowParserTest, AHoldNamesAScreenshotInsideTheScreenshotFolder)
{
    const auto flow = FlowParser::parse("- hold: {on: Talk, seconds: 2, screenshot: chat/holding}\n");
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    ASSERT_EQ(flow.steps.size(), 1u);
    EXPECT_EQ(flow.steps[0].screenshot, "chat/holding");
    // The screenshot is part of the hold and not a step of its own, so the description names both.
    EXPECT_EQ(flow.steps[0].describe(), "hold \"Talk\" for 2 s, screenshot chat/holding halfway");
    // A path out of the folder, an absolute path and an empty name. The message speaks of
    // takeScreenshot although the step is a hold, as both follow the same rule for names.
    for (const char* name : {"../holding", "/tmp/holding", "\"\""}) {
        const auto refused = FlowParser::parse(std::string("- hold: {on: Talk, screenshot: ") + name + "}\n");
        EXPECT_TRUE(refused.steps.empty()) << name;
        EXPECT_EQ(refused.error.rfind("line 1: takeScreenshot needs a name inside the screenshot folder", 0), 0u)
            << name << " -> " << refused.error;
    }
}

TEST(FlowParserTest, AWaitForWaitsForATextShownOrShownTwiceEnabledOrDisabledOrForTheScreenStillAFileOrATime)
{
    // One waitFor step for each condition, with and without a timeout, and a createFile at the
    // end.
    const auto flow = FlowParser::parse("- waitFor: {visible: Home}\n"
                                        "- waitFor: {enabled: \"A. apple\", timeout: 2.5}\n"
                                        "- waitFor: {disabled: \"downloadBtn Unit 1\", timeout: 60}\n"
                                        "- waitFor: {still: true}\n"
                                        "- waitFor: {visible: \"删除\", index: 1, timeout: 20}\n"
                                        "- waitFor: {file: \"$PARLORA_DATA/ready\", timeout: 30}\n"
                                        "- waitFor: {atOrPast: \"00:05/00:25\", timeout: 20}\n"
                                        "- createFile: \"$PARLORA_DATA/../freeze\"\n");
    ASSERT_TRUE(flow.error.empty()) << flow.error;
    // `seconds` holds the timeout: 10 where the script gives none, and 0 for createFile, which
    // does not wait.
    struct Expected {
        FlowStep::Kind kind;
        const char* text;
        double seconds;
        const char* described;
    };
    // Paths with $PARLORA_DATA come out exactly as written; the parser neither replaces the
    // variable nor shortens the "..". Waiting for a still screen has no text to look for, so its
    // text is empty.
    const Expected expected[] = {
        {FlowStep::Kind::WaitFor, "Home", 10, "waitFor \"Home\" within 10 s"},
        {FlowStep::Kind::WaitForEnabled, "A. apple", 2.5, "waitFor \"A. apple\" enabled within 2.5 s"},
        {FlowStep::Kind::WaitForDisabled, "downloadBtn Unit 1", 60, "waitFor \"downloadBtn Unit 1\" disabled within 60 s"},
        {FlowStep::Kind::WaitForStill, "", 10, "waitFor the screen still within 10 s"},
        {FlowStep::Kind::WaitFor, "删除", 20, "waitFor \"删除\" index 1 within 20 s"},
        {FlowStep::Kind::WaitForFile, "$PARLORA_DATA/ready", 30, "waitFor the file $PARLORA_DATA/ready within 30 s"},
        {FlowStep::Kind::WaitForTime, "00:05/00:25", 20, "waitFor a time at or past \"00:05/00:25\" within 20 s"},
        {FlowStep::Kind::CreateFile, "$PARLORA_DATA/../freeze", 0, "createFile $PARLORA_DATA/../freeze"},
    };
    // Checked with ASSERT, since the loop would read past the end of a shorter list.
    ASSERT_EQ(flow.steps.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(flow.steps[i].kind, expected[i].kind) << i;
        EXPECT_EQ(flow.steps[i].text, expected[i].text) << i;
        EXPECT_EQ(flow.steps[i].seconds, expected[i].seconds) << i;
        EXPECT_EQ(flow.steps[i].describe(), expected[i].described) << i;
    }
}

TEST(FlowParserTest, EveryMalformedStepIsReportedWithItsOwnLine)
{
    struct Case {
        const char* step;
        // A part of the message, looked for anywhere in it; the line number in front is checked
        // separately.
        const char* says;
    };
    // The cases range from unknown keys to conditions that exclude each other. "00:75" has the
    // shape of a time but too many seconds for a minute. "a/../../outside" begins inside the
    // screenshot folder, yet "a/.." cancels out and the second ".." leads out of it, so looking
    // only at the start of the name would miss it.
    const Case cases[] = {
        {"tapOn: {foo: 1}", "tapOn does not take foo"},
        {"tapOn: {index: 1}", "tapOn needs a text"},
        {"tapOn: [a, b]", "tapOn needs a text"},
        {"tapOn: {point: \"1;2\"}", "point must read"},
        {"waitFor: {visible: x, after: 2}", "waitFor does not take after"},
        {"waitFor: {visible: [x]}", "visible needs a text"},
        {"waitFor: {enabled: [x]}", "enabled needs a text"},
        {"waitFor: {disabled: [x]}", "disabled needs a text"},
        {"waitFor: {visible: x, enabled: x}", "waitFor needs one of {visible: \"TEXT\"}, {enabled: \"TEXT\"}"},
        {"waitFor: {still: true, disabled: x}", "waitFor needs one of"},
        {"waitFor: {timeout: 3}", "waitFor needs one of"},
        {"waitFor: visible", "waitFor needs one of"},
        {"waitFor: {still: yes please}", "still takes true"},
        {"waitFor: {still: true, after: 2}", "waitFor does not take after"},
        {"waitFor: {enabled: x, index: 1}", "index goes with visible"},
        {"waitFor: {enabled: x, timeout: -1}", "timeout cannot be negative"},
        {"waitFor: {atOrPast: \"5 s\"}", "atOrPast needs a time of minutes and seconds"},
        {"waitFor: {atOrPast: \"00:75\"}", "atOrPast needs a time of minutes and seconds"},
        {"waitFor: {atOrPast: \"00:05\", index: 1}", "index goes with visible"},
        {"createFile: [a, b]", "createFile needs a text"},
        {"wait: soon", "wait needs a number"},
        {"wait: .inf", "wait is too large"},
        {"waitFor: {visible: x, timeout: 1e10}", "timeout is too large"},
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
    // The opposite case: a slash alone is no reason to refuse, as long as the name stays inside
    // the folder.
    const auto nested = FlowParser::parse("- takeScreenshot: reminder/set\n");
    ASSERT_EQ(nested.steps.size(), 1u) << nested.error;
    EXPECT_EQ(nested.steps[0].text, "reminder/set");
}

TEST(FlowParserTest, FilesTheFlowNamesAreCheckedWhenItIsRead)
{
    TempDir dir("flowfiles");
    // Four bytes are no playable recording, but enough here: the parser asks whether the file is
    // there and not what it contains.
    std::ofstream(dir.file("heard.wav")) << "RIFF";
    const std::string flowFile = dir.file("flow.yaml");
    // The same recording by bare name and by full path. Bare names are looked up beside the flow
    // file, so both must give the same path.
    std::ofstream(flowFile) << "- back\n- microphone: [heard.wav, " << dir.file("heard.wav") << "]\n";
    const auto good = FlowParser::parseFile(flowFile);
    ASSERT_TRUE(good.error.empty()) << good.error;
    EXPECT_EQ(good.steps[1].files, (std::vector<std::string>{dir.file("heard.wav"), dir.file("heard.wav")}));

    // Opening the stream again empties the file, so this text replaces the first flow.
    std::ofstream(flowFile) << "- back\n- microphone: heard.wav\n- back\n- microphone: [heard.wav, gone.wav]\n";
    const auto missing = FlowParser::parseFile(flowFile);
    EXPECT_TRUE(missing.steps.empty());
    EXPECT_EQ(missing.error, "line 4: cannot find " + dir.file("gone.wav"));
}

}  // namespace flow_parser_test
