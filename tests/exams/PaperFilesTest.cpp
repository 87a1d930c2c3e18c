/*
 * Writes each fixture paper out as exam and event XML, parses both files and compares the result
 * with the recipe they came from, so the writer and the parser are checked against each other.
 */
#include "exams/paper/YCResourceXMLParser.h"

#include "exams/PaperFixtures.h"
#include "papertool/PaperWriter.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace paper_files_test {

TEST(YCResourceXMLParserTest, FixturePapersReadAsWritten) {
    fnd::TemporaryFolder folder("paperxml");
    for (const auto& recipe : {paperfixtures::listeningPaper(), paperfixtures::spokenPaper()}) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is parsed. The second recipe overwrites the files of the first.
        std::ofstream(folder.path() / "exam.xml") << papertool::PaperWriter::examXml(recipe);
        std::ofstream(folder.path() / "event.xml") << papertool::PaperWriter::eventXml(recipe);
        const auto model = YCResourceXMLParser::parserExamXmlWitPath(folder.path() / "exam.xml");
        EXPECT_EQ(model->examId, recipe["exam"]["examId"]);
        // Equal sizes are required before the loop, which indexes the recipe by the model's
        // positions.
        ASSERT_EQ(model->groupList.size(), recipe["groups"].size());
        for (size_t i = 0; i < model->groupList.size(); ++i)
            EXPECT_EQ(model->groupList[i]->groupId, recipe["groups"][i]["values"]["id"]);
        const auto timeline = YCResourceXMLParser::parserEventXmlWithPath(folder.path() / "event.xml");
        EXPECT_EQ(timeline->examid, recipe["exam"]["examId"]);
        EXPECT_EQ(timeline->media.size(), recipe["events"].size());
    }
}

}  // namespace paper_files_test
