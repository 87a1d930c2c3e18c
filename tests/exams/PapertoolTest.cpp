/*
 * Writes papers with papertool's writer, reads them back with its inspector and compares the
 * report with the recipe. A recipe goes through makeAndInspect() to a zip and back, and
 * expectRoundTrip() then walks the recipe and the report side by side: exam values, groups, list
 * items and events. The same is done for the fixture papers and for the demo papers in the source
 * tree, and one test compares an unpacked folder with its zip. A value left out of a recipe is
 * expected to be reported as "(null)".
 */
#include "exams/PaperFixtures.h"
#include "papertool/PaperInspector.h"
#include "papertool/PaperWriter.h"
#include "platform/foundation/TemporaryFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace fs = std::filesystem;
using paperfixtures::Json;

namespace papertool_test {

std::string valueOr(const Json& values, const std::string& name) {
    // The contains() test has to come first, because operator[] on a const Json object must not be
    // given a missing key. A value that is present must be a string, or get() throws.
    return values.contains(name) && !values[name].is_null() ? values[name].get<std::string>() : "(null)";
}

// What the inspector reports agrees with what the recipe wrote.
void expectRoundTrip(const Json& recipe, const Json& report) {
    const Json& exam = report["exam"];
    for (const std::string name : {"examId", "examName", "examType", "isAnswerCard"})
        EXPECT_EQ(exam[name], valueOr(recipe["exam"], name)) << name;
    ASSERT_EQ(exam["groups"].size(), recipe["groups"].size());
    for (size_t g = 0; g < recipe["groups"].size(); ++g) {
        const Json& written = recipe["groups"][g];
        const Json& read = exam["groups"][g];
        for (const std::string name : {"id", "groupType", "groupName", "isDuan", "isReStart"})
            EXPECT_EQ(read[name], valueOr(written["values"], name)) << name;
        for (const auto& list : written["lists"]) {
            // The report keeps each list under the same key the recipe gives it, such as
            // "chooseList", directly inside the group.
            const Json& items = read[list["name"].get<std::string>()];
            ASSERT_EQ(items.size(), list["items"].size()) << list["name"];
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(items[i]["id"], valueOr(list["items"][i], "id"));
                EXPECT_EQ(items[i]["title"], valueOr(list["items"][i], "title"));
            }
        }
    }
    const Json& media = report["events"]["media"];
    // A recipe without events stands for zero media entries, which also leaves the loop below with
    // nothing to do.
    EXPECT_EQ(media.size(), recipe.value("events", Json::array()).size());
    // Starts are compared as text, in falling order. The listening paper's 0, 4 and 10.5 must come
    // back as "4", "10.5", "0", because "4" is greater than "1" at the first character; a numeric
    // order would fail.
    for (size_t i = 1; i < media.size(); ++i)
        EXPECT_GE(media[i - 1]["start"].get<std::string>(), media[i]["start"].get<std::string>());
}

class PapertoolTest : public ::testing::Test {
protected:
    fnd::TemporaryFolder folder{"papertool"};

    // The name becomes the zip's file name, so callers within one test use different names to keep
    // their packages apart.
    papertool::PaperInspector::Outcome makeAndInspect(const Json& recipe, const std::string& name) {
        const auto zip = folder.path() / (name + ".zip");
        papertool::PaperWriter::make(recipe, zip);
        return papertool::PaperInspector::inspect(zip);
    }
};

TEST_F(PapertoolTest, FixturePapersRoundTrip) {
    for (const auto& [name, recipe] : {std::pair{"listening", paperfixtures::listeningPaper()},
                                     std::pair{"spoken", paperfixtures::spokenPaper()},
                                     std::pair{"noevents", paperfixtures::noEventsPaper()}}) {
        SCOPED_TRACE(name);
        const auto outcome = makeAndInspect(recipe, name);
        // The refusal is dereferenced only when the check fails, which is exactly when it holds a
        // value.
        ASSERT_FALSE(outcome.refusal) << *outcome.refusal;
        EXPECT_EQ(outcome.report["supported"], true);
        expectRoundTrip(recipe, outcome.report);
    }
    const auto listening = makeAndInspect(paperfixtures::listeningPaper(), "options");
    // Blank options are dropped and later ones move up: "x" was item5 but becomes the fourth
    // option, after the blank item4.
    EXPECT_EQ(listening.report["exam"]["groups"][0]["chooseList"][0]["options"],
              (Json{"1.png", "2.png", "On the bed", "x"}));
    EXPECT_EQ(listening.report["exam"]["groups"][0]["chooseList"][1]["options"], (Json{"Red", "Blue", "Green"}));
    const auto spoken = makeAndInspect(paperfixtures::spokenPaper(), "spoken2");
    // The latest start in text order comes first, ahead of "2" and the two "0" starts. Its time
    // zone is end minus start, 35 - 20 = 15.
    EXPECT_EQ(spoken.report["events"]["media"][0]["start"], "20");
    EXPECT_EQ(spoken.report["events"]["media"][0]["timeZone"], 15.0);
}

TEST_F(PapertoolTest, UnpackedFoldersInspectAsTheirZips) {
    const auto outcome = makeAndInspect(paperfixtures::listeningPaper(), "3101");
    fs::create_directories(folder.path() / "3101");
    // The stream is a temporary, so the file is closed and complete before the inspector reads it.
    std::ofstream(folder.path() / "3101" / "exam.xml") << papertool::PaperWriter::examXml(paperfixtures::listeningPaper());
    std::ofstream(folder.path() / "3101" / "0.mp3") << "x";
    const auto fromFolder = papertool::PaperInspector::inspect(folder.path() / "3101");
    EXPECT_EQ(fromFolder.report["exam"], outcome.report["exam"]);
    // No event file was written into the folder, so the media list is empty although the recipe
    // has three events. For that reason only the exam part is compared with the zip's report.
    EXPECT_EQ(fromFolder.report["events"]["media"].size(), 0u);
}

TEST_F(PapertoolTest, DemoPapersAreSupportedExceptTheAnswerCard) {
    std::ifstream in(std::string(PARLORA_SOURCE_DIR) + "/tools/democontent/demo.json");
    // A missing or broken file makes the parse throw, which fails the test rather than leaving it
    // with no papers.
    const Json demo = Json::parse(in);
    std::set<std::string> ids;
    for (const auto& recipe : demo.at("papers")) {
        const std::string id = recipe["exam"]["examId"];
        ids.insert(id);
        const auto outcome = makeAndInspect(recipe, id);
        // The answer-card paper is there to be refused on the device.
        const bool card = recipe["exam"]["isAnswerCard"] == "1";
        EXPECT_EQ(outcome.report["supported"], !card) << id << " " << outcome.refusal.value_or("");
        // This runs for the refused paper too, so a refusal must still come with a full report.
        expectRoundTrip(recipe, outcome.report);
    }
    // The full set is compared, so adding or removing a demo paper means changing this list as
    // well.
    EXPECT_EQ(ids, (std::set<std::string>{"3101", "3102", "3103", "3401"}));
}

}  // namespace papertool_test
