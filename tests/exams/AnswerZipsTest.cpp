#include "exams/answers/AnswerLines.h"
#include "exams/answers/AnswerZips.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using exams::AnswerZips;

namespace answer_zips_test {

// Only the answer zips' own names: paper packages, their partial downloads and other zips are not answers.
TEST(AnswerZipsTest, AnAnswerZipIsKnownByTheNameItWasGiven)
{
    EXPECT_TRUE(AnswerZips::isAnswerZipName(exams::AnswerLines::nameOfZip("d1", 42, fnd::Date{})));
    for (const char* name : {"demo0_7_20260304143000.zip", "d_1_-3_20260304143000.zip"})
        EXPECT_TRUE(AnswerZips::isAnswerZipName(name)) << name;
    for (const char* name : {"3101.zip", "3101.zip.part", "20260304143000.zip", "d1_42_2026030414300.zip",
                             "d1_42_20260304143000.zip.part", "_42_20260304143000.zip", "d1_x_20260304143000.zip",
                             "notes.zip"})
        EXPECT_FALSE(AnswerZips::isAnswerZipName(name)) << name;
}

// At start-up the answer zips that stored results name stay, the others go; nothing else is touched.
TEST(AnswerZipsTest, UnclaimedAnswerZipsAreRemovedAtStartUp)
{
    fnd::TemporaryFolder home{"answerzips"};
    const fs::path documents = home.path() / "Documents";
    fs::create_directories(documents / "3101");
    const std::string kept = "d1_42_20260304143000.zip", orphan = "d1_42_20260305090000.zip";
    for (const std::string& name : {kept, orphan, std::string("3101.zip"), std::string("3102.zip.part")})
        std::ofstream(documents / name) << "zip";

    AnswerZips::removeUnclaimed(documents, {kept});

    EXPECT_TRUE(fs::exists(documents / kept));
    EXPECT_FALSE(fs::exists(documents / orphan));
    for (const char* other : {"3101.zip", "3102.zip.part", "3101"}) EXPECT_TRUE(fs::exists(documents / other)) << other;
    AnswerZips::removeUnclaimed(home.path() / "missing", {});  // no folder yet: nothing to do
}

}  // namespace answer_zips_test
