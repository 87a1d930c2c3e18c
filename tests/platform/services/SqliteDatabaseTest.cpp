// The database keeps its prepared statements between calls: each call must still see its own values, and a kept
// statement must hold no lock once its call has returned.
#include "platform/services/im/SqliteDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace svc {
namespace sqlite_database_test {

TEST(SqliteDatabase, AStatementRunAgainTakesTheNewValuesAndFindsTheNewRows)
{
    TempDir dir;
    auto db = SqliteDatabase::open(dir.path() / "kept.db");
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("CREATE TABLE words (word TEXT, size INTEGER)"));
    const std::string insert = "INSERT INTO words (word, size) VALUES (?, ?)";
    const std::string select = "SELECT word FROM words WHERE size = ? ORDER BY word";
    const struct {
        std::string word;
        std::int64_t size;
    } rows[] = {{"cat", 3}, {"tiger", 5}, {"dog", 3}, {"apple", 5}, {"pencil", 6}};
    for (const auto& row : rows) ASSERT_TRUE(db->run(insert, {row.word, row.size}));
    const struct {
        std::int64_t size;
        std::vector<std::string> words;
    } asked[] = {{3, {"cat", "dog"}}, {5, {"apple", "tiger"}}, {4, {}}, {3, {"cat", "dog"}}, {6, {"pencil"}}};
    for (const auto& ask : asked) {
        std::vector<std::string> found;
        for (const auto& row : db->query(select, {ask.size})) found.push_back(SqliteDatabase::text(row.at(0)));
        EXPECT_EQ(found, ask.words) << ask.size;
    }
}

TEST(SqliteDatabase, AKeptStatementLetsAnotherConnectionWrite)
{
    TempDir dir;
    auto reader = SqliteDatabase::open(dir.path() / "shared.db");
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->execute("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('one'), ('two')"));
    // A query left after its first row (an unfinished read) would keep the file locked against writers.
    ASSERT_EQ(reader->query("SELECT text FROM notes").size(), 2u);
    ASSERT_TRUE(reader->run("SELECT text FROM notes WHERE text = ?", {std::string("one")}));
    auto writer = SqliteDatabase::open(dir.path() / "shared.db");
    ASSERT_TRUE(writer);
    EXPECT_TRUE(writer->transaction([&] { return writer->run("INSERT INTO notes VALUES (?)", {std::string("three")}); }));
    EXPECT_EQ(reader->query("SELECT text FROM notes").size(), 3u);
}

} // namespace sqlite_database_test
} // namespace svc
