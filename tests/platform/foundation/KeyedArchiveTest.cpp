/*
 * Round-trips values and objects through the text form of KeyedArchive, then feeds it damaged and
 * foreign input to pin how reading fails. The fixture registers both test classes before each
 * test, since a record can be read back only when its class name is known. Strict reading through
 * unarchive gives an empty optional and a reason, fromJson gives nil instead, and the file helper
 * sorts its failures into outcomes. Malformed cases are JSON texts written by hand, so they do not
 * depend on what the writer can produce.
 */
#include "platform/foundation/KeyedArchive.h"

#include "platform/foundation/JsonInput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace keyed_archive_test {

using namespace fnd;

// The keys in encodeWithCoder and decodeWithCoder must stay the same pair by pair. A key that is
// not found reads as zero, empty or false without an error, so a mismatch would show only as a
// lost value.
class Pupil : public Archivable {
public:
    std::string name;
    std::int64_t age = 0;
    double height = 0;
    bool present = false;
    std::optional<Date> seen;
    std::vector<std::shared_ptr<Pupil>> friends;

    std::string archiveClassName() const override { return "TestPupil"; }
    // Written into the record and checked on reading: the malformed cases below expect version 3
    // to be refused as newer than this 2. Raising the number means raising it in those cases too.
    int archiveVersion() const override { return 2; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeString("name", name);
        coder.encodeInt("age", age);
        coder.encodeDouble("height", height);
        coder.encodeBool("present", present);
        coder.encodeDate("seen", seen);
        coder.encodeObjects("friends", friends);
    }
    void decodeWithCoder(const KeyedUnarchiver& coder) override {
        name = coder.decodeString("name");
        age = coder.decodeInt("age");
        height = coder.decodeDouble("height");
        present = coder.decodeBool("present");
        seen = coder.decodeDate("seen");
        friends = coder.decodeObjects<Pupil>("friends");
        // Stays 0 on an object that was never decoded, so finding 2 after a round trip shows that
        // decoding ran and was told a version.
        decodedVersion = coder.version();
    }
    int decodedVersion = 0;
};

// Only the class name differs; fields, coding and version are inherited from Pupil. The name in
// the archive therefore decides alone which of the two types is created on reading.
class Teacher : public Pupil {
public:
    std::string archiveClassName() const override { return "TestTeacher"; }
};

class KeyedArchiveTest : public ::testing::Test {
protected:
    // Runs once per test, so the same classes are registered again and again when the tests share
    // a process, and registerClass has to put up with that.
    void SetUp() override {
        KeyedArchive::registerClass<Pupil>();
        KeyedArchive::registerClass<Teacher>();
    }
};

TEST_F(KeyedArchiveTest, RootDictionaryOfSeveralKindsRoundTripsExactly) {
    auto ann = std::make_shared<Pupil>();
    ann->name = "安妮";
    ann->age = 9;
    ann->height = 1.3300000000000001;
    ann->present = true;
    // Needs all its digits in the text: six significant digits would turn it into 1765550000. The
    // comparisons of doubles below are exact for this reason.
    ann->seen = Date{1765547522.123456};
    auto bob = std::make_shared<Teacher>();
    bob->name = "Bob";
    ann->friends.push_back(bob);

    // The data bytes begin with a zero, so their length 3 is spelled out. Without it the string
    // would end at that zero and be empty, and the test would no longer cover binary data.
    ArchiveDictionary root{{"pupils", ArchiveValue::fromObjects(std::vector{ann})},
                           {"count", 3},
                           {"ratio", 0.1},
                           {"data", ArchiveData{std::string("\0\x01\xff", 3)}},
                           {"names", ArchiveArray{"a", "b"}},
                           {"nested", ArchiveDictionary{{"k", true}}},
                           {"nothing", nullptr}};
    auto text = KeyedArchive::archivedData(root);
    auto back = KeyedArchive::unarchive(text);
    ASSERT_TRUE(back);
    // The objects read back are new ones, so this equality has to compare them by content, not by
    // pointer.
    EXPECT_EQ(*back, ArchiveValue(root));

    const auto& dictionary = back->asDictionary();
    auto pupils = dictionary.at("pupils").objectsAs<Pupil>();
    ASSERT_EQ(pupils.size(), 1u);
    EXPECT_EQ(pupils[0]->name, "安妮");
    EXPECT_EQ(pupils[0]->height, 1.3300000000000001);
    EXPECT_EQ(pupils[0]->seen->secondsSince1970, 1765547522.123456);
    EXPECT_EQ(pupils[0]->decodedVersion, 2);
    ASSERT_EQ(pupils[0]->friends.size(), 1u);
    // The list is decoded as Pupil, yet the element must still be the Teacher that was put in.
    EXPECT_TRUE(std::dynamic_pointer_cast<Teacher>(pupils[0]->friends[0]));
    EXPECT_EQ(dictionary.at("data").storage(), ArchiveValue(ArchiveData{std::string("\0\x01\xff", 3)}).storage());
    EXPECT_EQ(dictionary.at("ratio").toDouble(), 0.1);
}

// Texts from outside may hold any bytes (a name decoded from a link, a reply): archiving never throws,
// and what is no UTF-8 comes back as U+FFFD, in texts and in dictionary keys alike.
TEST_F(KeyedArchiveTest, TextsThatAreNoUtf8AreArchivedWithTheBadBytesReplaced) {
    auto pupil = std::make_shared<Pupil>();
    // The literal is split because a hex escape takes every hex digit that follows: "\xFEbad"
    // would swallow the letters b, a and d as well.
    pupil->name = "\xFF\xFE" "bad";
    // E9, C4 and E3 each start a longer UTF-8 sequence, but no continuation byte follows them.
    // Each is replaced on its own, so the two-byte value comes back as two U+FFFD.
    ArchiveDictionary root{{"pupil", ArchiveValue(pupil)}, {"caf\xE9", "\xC4\xE3"}};
    std::string text;
    ASSERT_NO_THROW(text = KeyedArchive::archivedData(root));
    auto back = KeyedArchive::unarchive(text);
    ASSERT_TRUE(back);
    const auto& dictionary = back->asDictionary();
    EXPECT_EQ(dictionary.at("pupil").objectAs<Pupil>()->name, "\uFFFD\uFFFDbad");
    EXPECT_EQ(dictionary.at("caf\uFFFD").toString(), "\uFFFD\uFFFD");
}

TEST_F(KeyedArchiveTest, MissingKeysAndOtherKindsReadAsZeroEmptyFalse) {
    auto text = KeyedArchive::archivedData(ArchiveValue(std::make_shared<Teacher>()));
    // Strip every field as an older writer would have left them.
    nlohmann::json document = nlohmann::json::parse(text);
    // Class name and version stay in place, so the record is still recognised. Two keys now hold
    // the wrong kind and the others are gone; the number 5 under "name" must read as an empty
    // text, not as "5".
    document["root"]["fields"] = {{"age", "not a number"}, {"name", 5}};
    auto back = KeyedArchive::unarchive(document.dump());
    ASSERT_TRUE(back);
    auto teacher = back->objectAs<Teacher>();
    ASSERT_TRUE(teacher);
    EXPECT_EQ(teacher->age, 0);
    EXPECT_EQ(teacher->name, "");
    EXPECT_FALSE(teacher->present);
    EXPECT_FALSE(teacher->seen);
    EXPECT_TRUE(teacher->friends.empty());
}

// Builds balanced empty arrays: nested(3) gives "[[[]]]", which is valid JSON, so only its depth
// can be the reason for a refusal.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Puts the given JSON, unescaped, under a valid header, so that a case built with it fails because
// of its root and not because of the header.
std::string archiveWithRoot(const std::string& root) {
    return "{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":" + root + "}";
}

TEST_F(KeyedArchiveTest, MalformedArchivesAreRefusedWithAReasonAndNeverThrow) {
    const std::string pupil = "{\"$class\":\"TestPupil\",\"$version\":2,\"fields\":{}}";
    // The value 1e300 is a valid JSON number that fits no integer type, so versions have to be
    // range-checked before they are converted. The cases with a bad class or bad nesting inside a
    // list or a record show that one bad part refuses the whole archive.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"foreign text", "{\"root\": 1}"},
        {"cut", "{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":[1,"},
        {"newer format", "{\"archive\":\"parlora.keyed\",\"version\":99,\"root\":1}"},
        {"archive name not a text", "{\"archive\":7,\"version\":1,\"root\":1}"},
        {"format version not a number", "{\"archive\":\"parlora.keyed\",\"version\":\"1\",\"root\":1}"},
        {"format version out of range", "{\"archive\":\"parlora.keyed\",\"version\":1e300,\"root\":1}"},
        {"class not a text", archiveWithRoot("{\"$class\":5,\"fields\":{}}")},
        {"unknown class", archiveWithRoot("{\"$class\":\"NoSuchClass\",\"fields\":{}}")},
        {"unknown class deep inside", archiveWithRoot("{\"$dict\":{\"a\":[{\"$class\":\"NoSuchClass\"}]}}")},
        {"object version not a number", archiveWithRoot("{\"$class\":\"TestPupil\",\"$version\":\"2\"}")},
        {"object version too big for int", archiveWithRoot("{\"$class\":\"TestPupil\",\"$version\":1e300}")},
        {"object version newer than the class", archiveWithRoot("{\"$class\":\"TestPupil\",\"$version\":3}")},
        {"object version below one", archiveWithRoot("{\"$class\":\"TestPupil\",\"$version\":0}")},
        {"fields not a dictionary", archiveWithRoot("{\"$class\":\"TestPupil\",\"fields\":[]}")},
        {"bad friend inside a record",
         archiveWithRoot("{\"$class\":\"TestPupil\",\"fields\":{\"friends\":[{\"$class\":\"Nobody\"}]}}")},
        {"untagged object", archiveWithRoot("{\"plain\":1}")},
        {"data not base64", archiveWithRoot("{\"$data\":\"***\"}")},
        {"nested 50000 deep", archiveWithRoot(nested(50000))},
        {"nested 50000 deep in a record",
         archiveWithRoot("{\"$class\":\"TestPupil\",\"fields\":{\"friends\":" + nested(50000) + "}}")},
    };
    for (const auto& [name, text] : cases) {
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check below.
        std::string error;
        std::optional<ArchiveValue> back;
        EXPECT_NO_THROW(back = KeyedArchive::unarchive(text, &error)) << name;
        EXPECT_FALSE(back) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    // The same shapes one level inside the depth limit still read.
    EXPECT_TRUE(KeyedArchive::unarchive(archiveWithRoot(nested(JsonInput::kMaxDepth - 2))));
    // The accepted counterpart of the version cases: 2 equals the class's own version, and empty
    // fields are no error.
    EXPECT_TRUE(KeyedArchive::unarchive(archiveWithRoot(pupil)));
}

TEST_F(KeyedArchiveTest, SingleValuesReadLenientlyAsNil) {
    EXPECT_TRUE(KeyedArchive::fromJson(nlohmann::json{{"$class", "NoSuchClass"}}).isNil());
    EXPECT_TRUE(KeyedArchive::fromJson(nlohmann::json{{"$class", 5}}).isNil());
    EXPECT_TRUE(KeyedArchive::fromJson(nlohmann::json{{"$class", "TestPupil"}, {"$version", "x"}}).isNil());
    // The reason is optional: the calls above pass no place for it and still get nil. When it is
    // asked for, it names the class that was not found.
    std::string problem;
    EXPECT_TRUE(KeyedArchive::fromJson(nlohmann::json{{"$class", "NoSuchClass"}}, &problem).isNil());
    EXPECT_NE(problem.find("NoSuchClass"), std::string::npos);
}

TEST_F(KeyedArchiveTest, NumbersBeyondTheIntegerRangeSaturate) {
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    const std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    // As a double, 9223372036854775808.0 is exactly one above the largest int64, so a plain cast
    // would be undefined, while its negative is exactly the smallest and fits. NaN has no nearest
    // integer and gives 0, texts holding numbers saturate alike, and -2.9 is cut towards zero to
    // -2.
    const std::vector<std::pair<ArchiveValue, std::int64_t>> cases{
        {1e300, top}, {-1e300, bottom}, {9223372036854775808.0, top}, {-9223372036854775808.0, bottom},
        {std::numeric_limits<double>::infinity(), top}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {"1e300", top}, {"-1e300", bottom}, {-2.9, -2}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(value.toInt(), expected) << value.toDouble();

    // The same limit has to hold when a field is decoded through decodeInt, not just when a value
    // is converted directly.
    auto back = KeyedArchive::unarchive(archiveWithRoot(
        "{\"$class\":\"TestPupil\",\"fields\":{\"age\":1e300,\"height\":-1e300}}"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->objectAs<Pupil>()->age, top);
}

TEST_F(KeyedArchiveTest, FileHelpersTellMissingUnreadableAndDamagedApart) {
    TempDir folder("karch");
    auto path = folder.path() / "UserData.arch";
    // Starts as Read so that the Missing expected below can only have been set by the call.
    auto outcome = KeyedArchive::FileOutcome::Read;
    EXPECT_FALSE(KeyedArchive::unarchiveFile(path, &outcome));
    EXPECT_EQ(outcome, KeyedArchive::FileOutcome::Missing);

    ASSERT_TRUE(KeyedArchive::archiveRootToFile(ArchiveArray{1, 2}, path));
    auto back = KeyedArchive::unarchiveFile(path, &outcome);
    ASSERT_TRUE(back);
    EXPECT_EQ(outcome, KeyedArchive::FileOutcome::Read);
    EXPECT_EQ(back->asArray().size(), 2u);

    // Ten bytes cannot even hold the header, so the file exists and can be read but its JSON is
    // cut off.
    std::filesystem::resize_file(path, 10);
    EXPECT_FALSE(KeyedArchive::unarchiveFile(path, &outcome));
    EXPECT_EQ(outcome, KeyedArchive::FileOutcome::Damaged);

    // A read error (here: a folder where the file should be) is no verdict on the content.
    auto folderInstead = folder.path() / "Other.arch";
    std::filesystem::create_directory(folderInstead);
    EXPECT_FALSE(KeyedArchive::unarchiveFile(folderInstead, &outcome));
    EXPECT_EQ(outcome, KeyedArchive::FileOutcome::Unreadable);
}

}  // namespace keyed_archive_test
