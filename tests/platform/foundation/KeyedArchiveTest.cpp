#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace fnd;

class Pupil : public Archivable {
public:
    std::string name;
    std::int64_t age = 0;
    double height = 0;
    bool present = false;
    std::optional<Date> seen;
    std::vector<std::shared_ptr<Pupil>> friends;

    std::string archiveClassName() const override { return "TestPupil"; }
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
        decodedVersion = coder.version();
    }
    int decodedVersion = 0;
};

class Teacher : public Pupil {
public:
    std::string archiveClassName() const override { return "TestTeacher"; }
};

class KeyedArchiveTest : public ::testing::Test {
protected:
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
    ann->seen = Date{1765547522.123456};
    auto bob = std::make_shared<Teacher>();
    bob->name = "Bob";
    ann->friends.push_back(bob);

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
    EXPECT_EQ(*back, ArchiveValue(root));

    const auto& dictionary = back->asDictionary();
    auto pupils = dictionary.at("pupils").objectsAs<Pupil>();
    ASSERT_EQ(pupils.size(), 1u);
    EXPECT_EQ(pupils[0]->name, "安妮");
    EXPECT_EQ(pupils[0]->height, 1.3300000000000001);
    EXPECT_EQ(pupils[0]->seen->secondsSince1970, 1765547522.123456);
    EXPECT_EQ(pupils[0]->decodedVersion, 2);
    ASSERT_EQ(pupils[0]->friends.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<Teacher>(pupils[0]->friends[0]));
    EXPECT_EQ(dictionary.at("data").storage(), ArchiveValue(ArchiveData{std::string("\0\x01\xff", 3)}).storage());
    EXPECT_EQ(dictionary.at("ratio").toDouble(), 0.1);
}

TEST_F(KeyedArchiveTest, MissingKeysAndOtherKindsReadAsZeroEmptyFalse) {
    auto text = KeyedArchive::archivedData(ArchiveValue(std::make_shared<Teacher>()));
    // Strip every field as an older writer would have left them.
    nlohmann::json document = nlohmann::json::parse(text);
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

TEST_F(KeyedArchiveTest, UnknownClassReadsAsNilAndForeignTextIsRefused) {
    nlohmann::json document{{"archive", "parlora.keyed"}, {"version", 1},
                            {"root", {{"$class", "NoSuchClass"}, {"fields", nlohmann::json::object()}}}};
    auto back = KeyedArchive::unarchive(document.dump());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isNil());

    std::string error;
    EXPECT_FALSE(KeyedArchive::unarchive("{\"archive\":\"parlora.keyed\",\"version\":99,\"root\":1}", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(KeyedArchive::unarchive("{\"root\": 1}"));
    EXPECT_FALSE(KeyedArchive::unarchive("{\"archive\":\"parlora.keyed\",\"version\":1,\"root\":[1,"));
}

TEST_F(KeyedArchiveTest, FileHelpersTellMissingFromDamaged) {
    auto folder = std::filesystem::temp_directory_path() / ("karch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto path = folder / "UserData.arch";
    bool damaged = true;
    EXPECT_FALSE(KeyedArchive::unarchiveFile(path, &damaged));
    EXPECT_FALSE(damaged);

    ASSERT_TRUE(KeyedArchive::archiveRootToFile(ArchiveArray{1, 2}, path));
    auto back = KeyedArchive::unarchiveFile(path, &damaged);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->asArray().size(), 2u);

    std::filesystem::resize_file(path, 10);
    EXPECT_FALSE(KeyedArchive::unarchiveFile(path, &damaged));
    EXPECT_TRUE(damaged);
    std::filesystem::remove_all(folder);
}

} // namespace
