/*
 * Checks how exam packages are unpacked, read and refused, using real zip files in a temporary
 * home folder. Each test writes a recipe as a zip into Documents, opens it by id through
 * PaperPackage, then looks at the returned refusal or exam and at what now lies on disk. The
 * folder on disk matters as much as the result: once a paper's folder exists, later opens use it
 * and leave the zip alone. Tests that want the zip read again must therefore remove that folder
 * first.
 */
#include "exams/paper/PaperPackage.h"

#include "exams/PaperFixtures.h"
#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using paperfixtures::Json;

namespace paper_package_test {

class PaperPackageTest : public ::testing::Test {
protected:
    fnd::TemporaryFolder home{"paperpackage"};
    // Initialised from home, so it has to stay declared after it.
    fs::path documents = home.path() / "Documents";

    // Documents exists before every test, so it is the one path writtenPaths() reports when an
    // unpack has left nothing behind.
    void SetUp() override { fs::create_directories(documents); }

    void write(const Json& recipe, const std::string& examId) {
        paperfixtures::writePaper(recipe, PaperPackage::zipPath(documents, examId));
    }

    // Every path below the home root except the packages themselves.
    std::vector<std::string> writtenPaths() const {
        // Paths are relative to home, so the expected text does not depend on where the temporary
        // folder lies. Directory iteration has no fixed order, so comparing a result of more than
        // one path would need sorting first.
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(home.path()))
            if (entry.path().extension() != ".zip") paths.push_back(fs::relative(entry.path(), home.path()).string());
        return paths;
    }
};

// All three papers stay unpacked side by side, so their ids must differ, and each must equal the
// examId inside its recipe for the comparison to hold.
TEST_F(PaperPackageTest, SupportedPapersUnpackOnceAndRead) {
    for (const auto& [recipe, id] : {std::pair{paperfixtures::listeningPaper(), "3101"},
                                   std::pair{paperfixtures::spokenPaper(), "3102"},
                                   std::pair{paperfixtures::noEventsPaper(), "3103"}}) {
        write(recipe, id);
        const auto support = PaperPackage::open(documents, id);
        // The refusal goes into the failure message, so a paper that is turned down unexpectedly
        // says why.
        EXPECT_TRUE(support.supported()) << id << ": " << support.refusal.value_or("");
        EXPECT_EQ(support.exam->examId, id);
        EXPECT_TRUE(fs::is_regular_file(documents / id / "exam.xml"));
        EXPECT_TRUE(fs::is_regular_file(documents / id / "0.mp3"));
    }
    EXPECT_TRUE(fs::exists(documents / "3101" / "1.png"));
    EXPECT_FALSE(fs::exists(documents / "3103" / "event.xml"));
    // An existing folder counts as unpacked: the package is not read again.
    fs::remove(PaperPackage::zipPath(documents, "3101"));
    EXPECT_TRUE(PaperPackage::open(documents, "3101").supported());
}

TEST_F(PaperPackageTest, EachCountedGroupTypeIsSupportedAndOnlyThose) {
    for (const std::string type : {"1", "4", "5", "6", "7"}) {
        write(paperfixtures::oneGroupPaper(type), "9" + type);
        EXPECT_TRUE(PaperPackage::open(documents, "9" + type).supported()) << type;
    }
    for (const std::string type : {"2", "3"}) {
        write(paperfixtures::oneGroupPaper(type), "9" + type);
        // An absent refusal never equals a text, so this also fails if the paper is accepted.
        EXPECT_EQ(PaperPackage::open(documents, "9" + type).refusal, "no countable items") << type;
    }
}

TEST_F(PaperPackageTest, UnsupportedPapersAreRefusedWithTheirReason) {
    // Takes the recipe by value, so every case starts from the untouched base and differs from it
    // only by its own change.
    auto with = [](Json recipe, auto change) {
        change(recipe);
        return recipe;
    };
    const auto base = paperfixtures::listeningPaper();
    struct Case {
        std::string name;
        Json recipe;
        std::string refusal;
    };
    // Each case breaks one thing and names the exact reason. "1abc" is refused like "1", so the
    // answer-card value is not compared as a whole text. The doctype case is well-formed XML and
    // is still refused. The id cases cover a group id and item ids as well as the exam id, with a
    // slash, "..", 65 characters and a tab.
    const std::vector<Case> cases = {
        {"card", with(base, [](Json& s) { s["exam"]["isAnswerCard"] = "1"; }), "answer-card paper"},
        {"card2", with(base, [](Json& s) { s["exam"]["isAnswerCard"] = "1abc"; }), "answer-card paper"},
        {"empty", with(base, [](Json& s) { s["groups"][0]["lists"] = Json::array(); s["groups"][1]["lists"] = Json::array(); }),
         "no countable items"},
        {"malformed", with(base, [](Json& s) { s["examXml"] = "<exam><examId>1</exam>"; }), "malformed exam.xml"},
        {"doctype", with(base, [](Json& s) { s["examXml"] = "<!DOCTYPE exam><exam><examId>1</examId></exam>"; }),
         "malformed exam.xml"},
        {"noexam", with(base, [](Json& s) { s["writeExamXml"] = false; }), "no exam.xml"},
        {"nomp3", with(base, [](Json& s) { s.erase("audio"); }), "no 0.mp3"},
        {"slash", with(base, [](Json& s) { s["groups"][1]["values"]["id"] = "a/b"; }), "unsafe id: a/b"},
        {"dots", with(base, [](Json& s) { s["groups"][0]["lists"][0]["items"][0]["id"] = ".."; }), "unsafe id: .."},
        {"examid", with(base, [](Json& s) { s["exam"]["examId"] = std::string(65, '1'); }),
         "unsafe id: " + std::string(65, '1')},
        {"control", with(base, [](Json& s) { s["groups"][1]["lists"][0]["items"][2]["id"] = "2\t3"; }), "unsafe id: 2\t3"},
    };
    for (const auto& c : cases) {
        write(c.recipe, c.name);
        EXPECT_EQ(PaperPackage::open(documents, c.name).refusal, c.refusal) << c.name;
    }
    // "(null)" ids stay valid.
    write(with(base, [](Json& s) { s["groups"][0]["values"].erase("id"); }), "nullid");
    // Without an id the group's id reads as "(null)", whose brackets must pass the id check. The
    // package name "nullid" also differs from the examId "3101" inside it, and the paper is still
    // supported.
    EXPECT_TRUE(PaperPackage::open(documents, "nullid").supported());
}

TEST_F(PaperPackageTest, HostilePackagesAreRefusedWithNothingWritten) {
    const auto base = paperfixtures::listeningPaper();
    // Adds one extra zip entry to an otherwise supported paper, so a refusal can only come from
    // that entry.
    auto withRaw = [&](Json raw) {
        Json recipe = base;
        recipe["raw"] = Json::array({raw});
        return recipe;
    };
    struct Case {
        std::string name;
        Json recipe;
    };
    // The names that climb out, the absolute path and the link target all resolve below home, so
    // an entry that escaped would show up in writtenPaths(). The other cases are a second
    // exam.xml, a folder entry and an entry with a wrong checksum.
    const std::vector<Case> cases = {
        {"up", withRaw({{"name", "../x"}, {"text", "out"}})},
        {"deep", withRaw({{"name", "a/../../x"}, {"text", "out"}})},
        {"abs", withRaw({{"name", (home.path() / "abs").string()}, {"text", "out"}})},
        {"link", withRaw({{"name", "9.png"}, {"link", home.path().string()}})},
        {"repeated", withRaw({{"name", "exam.xml"}, {"text", "<exam/>"}})},
        {"folder", withRaw({{"name", "sub/"}, {"text", ""}})},
        {"crc", withRaw({{"name", "zz.txt"}, {"text", "checked at the end"}, {"badCrc", true}})},
    };
    for (const auto& c : cases) {
        write(c.recipe, c.name);
        const auto support = PaperPackage::open(documents, c.name);
        EXPECT_FALSE(support.supported()) << c.name;
        // Even the entries that are fine by themselves must be gone, along with any work folder.
        EXPECT_EQ(writtenPaths(), (std::vector<std::string>{"Documents"})) << c.name;
        fs::remove(PaperPackage::zipPath(documents, c.name));
    }
    // A value returned by unpack is the reason for a refusal. The empty id would name Documents
    // itself, and "." would too.
    for (const std::string id : {"a/b", "..", ".", "", "a\\b"})
        EXPECT_TRUE(PaperPackage::unpack(documents, id).has_value()) << id;
    // A missing result becomes "", so this fails both when the unpack reports success and when it
    // gives a blank reason.
    EXPECT_FALSE(PaperPackage::unpack(documents, "missing").value_or("").empty());
}

TEST_F(PaperPackageTest, ACutExtractionLeavesNoFolderAndTheNextOpenUnpacksCleanly) {
    write(paperfixtures::listeningPaper(), "3101");
    // What an extraction stopped half way leaves: the work folder with some entries.
    fs::create_directories(documents / ".3101.unpacking");
    // The leftover exam.xml is not even complete XML, so the paper can only be supported if this
    // file is replaced.
    std::ofstream(documents / ".3101.unpacking" / "exam.xml") << "<exam>";
    EXPECT_FALSE(fs::exists(documents / "3101"));
    EXPECT_TRUE(PaperPackage::open(documents, "3101").supported());
    EXPECT_FALSE(fs::exists(documents / ".3101.unpacking"));
    // A package cut short is refused and leaves nothing; the whole package then unpacks.
    const auto zip = PaperPackage::zipPath(documents, "3101");
    // Without this the next open would find the folder, count the paper as unpacked and never read
    // the cut zip.
    fs::remove_all(documents / "3101");
    const auto size = fs::file_size(zip);
    fs::copy_file(zip, home.path() / "whole.zip");
    // A zip keeps its directory at the end of the file, so half of the bytes leaves a package
    // without one.
    fs::resize_file(zip, size / 2);
    EXPECT_FALSE(PaperPackage::open(documents, "3101").supported());
    // A folder left here would count as an unpacked paper and block the good package for good.
    EXPECT_FALSE(fs::exists(documents / "3101"));
    EXPECT_FALSE(fs::exists(documents / ".3101.unpacking"));
    // The cut zip is still in place, and copy_file reports an error for an existing target unless
    // told to overwrite it.
    fs::copy_file(home.path() / "whole.zip", zip, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(PaperPackage::open(documents, "3101").supported());
}

}  // namespace paper_package_test
