#include "messaging/SqliteNoticeStore.h"

#include "platform/foundation/JsonInput.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/im/SqliteDatabase.h"

#include <functional>

namespace {

using svc::SqliteDatabase;
using Value = SqliteDatabase::Value;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS SystemCallEntity (receiverUsername TEXT NOT NULL, messageId TEXT NOT NULL,
    systemSubject TEXT, systemDate INTEGER, isRead INTEGER, sender TEXT, content TEXT, messageTime INTEGER,
    UNIQUE (receiverUsername, messageId));
CREATE TABLE IF NOT EXISTS TeachersEntity (receiverUsername TEXT NOT NULL, messageId TEXT NOT NULL,
    markingSubject TEXT, markingName TEXT, markingDate INTEGER, isRead INTEGER, sender TEXT, content TEXT,
    messageTime INTEGER, UNIQUE (receiverUsername, messageId));
CREATE TABLE IF NOT EXISTS ChallengeEntity (receiverUsername TEXT NOT NULL, challengeId TEXT NOT NULL,
    challengeVS INTEGER NOT NULL, messageId TEXT, initiatorName TEXT, initiatorHeadUrl TEXT, initiatorScore INTEGER,
    challengerScore INTEGER, challengerName TEXT, challengerHeadUrl TEXT, challengeName TEXT,
    challengeTime INTEGER, result INTEGER, isRead INTEGER, sender TEXT, content TEXT, messageTime INTEGER,
    UNIQUE (receiverUsername, challengeVS, challengeId));
CREATE TABLE IF NOT EXISTS ApplyEntity (receiverUsername TEXT NOT NULL, applicantUsername TEXT NOT NULL,
    applicantNick TEXT, receiverNick TEXT, groupId TEXT, groupSubject TEXT, reason TEXT, style INTEGER,
    isread INTEGER, date INTEGER, sender TEXT, content TEXT, messageTime INTEGER,
    UNIQUE (receiverUsername, applicantUsername));
)";

std::string textOf(const nlohmann::json& content, const char* key)
{
    if (!content.is_object() || !content.contains(key)) return {};
    const auto& value = content[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::int64_t integerOf(const nlohmann::json& content, const char* key, std::int64_t fallback = 0)
{
    return content.is_object() ? fnd::JsonInput::integer(content, key, fallback) : fallback;
}

// The notice's text: its "subject", or the content itself when that is a text.
std::string subjectOf(const nlohmann::json& content)
{
    return content.is_string() ? content.get<std::string>() : textOf(content, "subject");
}

Value seconds(const NoticeRecord& record) { return record.time / 1000; }

struct Column {
    const char* name;
    std::function<Value(const NoticeRecord&)> value;
};

// One entity: its table, the column naming a record (`id`), its read and date columns, the challenge
// direction when the kind has one, and the columns taken from the record's content.
struct Entity {
    const char* table;
    const char* keyColumn;
    const char* readColumn;
    const char* dateColumn;
    std::optional<std::int64_t> direction;
    std::vector<Column> columns;
};

Entity challengeEntity(std::int64_t direction)
{
    auto text = [](const char* key) { return [key](const NoticeRecord& r) -> Value { return textOf(r.content, key); }; };
    auto number = [](const char* key, std::int64_t fallback) {
        return [key, fallback](const NoticeRecord& r) -> Value { return integerOf(r.content, key, fallback); };
    };
    return {"ChallengeEntity", "challengeId", "isRead", "challengeTime", direction,
            {{"messageId", text("messageId")}, {"initiatorName", text("fromName")},
             {"initiatorHeadUrl", text("fromHeadUrl")}, {"initiatorScore", number("fromScore", 0)},
             {"challengerScore", number("toScore", 0)}, {"challengerName", text("toName")},
             {"challengerHeadUrl", text("toHeadUrl")}, {"challengeName", text("bookName")},
             {"challengeTime", seconds}, {"result", number("result", -2)}}};
}

Entity entityOf(NoticeStore::Kind kind)
{
    using Kind = NoticeStore::Kind;
    switch (kind) {
    case Kind::SystemNotices:
        return {"SystemCallEntity", "messageId", "isRead", "systemDate", std::nullopt,
                {{"systemSubject", [](const NoticeRecord& r) -> Value { return subjectOf(r.content); }},
                 {"systemDate", seconds}}};
    case Kind::TeacherNotices:
        return {"TeachersEntity", "messageId", "isRead", "markingDate", std::nullopt,
                {{"markingSubject", [](const NoticeRecord& r) -> Value { return subjectOf(r.content); }},
                 {"markingName", [](const NoticeRecord& r) -> Value { return textOf(r.content, "teachersname"); }},
                 {"markingDate", seconds}}};
    case Kind::SentChallenges: return challengeEntity(1);
    case Kind::ReceivedChallenges: return challengeEntity(0);
    case Kind::FriendRequests:
        return {"ApplyEntity", "applicantUsername", "isread", "date", std::nullopt,
                {{"reason", [](const NoticeRecord& r) -> Value { return textOf(r.content, "applyMessage"); }},
                 {"style", [](const NoticeRecord& r) -> Value { return integerOf(r.content, "applyStyle"); }},
                 {"date", seconds}}};
    }
    return {};
}

// " AND challengeVS = ?" with its value, for the kinds that have a direction.
std::string directionFilter(const Entity& entity, SqliteDatabase::Row& parameters)
{
    if (!entity.direction) return {};
    parameters.emplace_back(*entity.direction);
    return " AND challengeVS = ?";
}

} // namespace

std::shared_ptr<SqliteNoticeStore> SqliteNoticeStore::openStandard()
{
    return open(fnd::StorageFolders::documents() / kFileName);
}

std::shared_ptr<SqliteNoticeStore> SqliteNoticeStore::open(const std::filesystem::path& file)
{
    auto database = SqliteDatabase::open(file);
    if (!database || !database->execute(kSchema)) return nullptr;
    return std::shared_ptr<SqliteNoticeStore>(new SqliteNoticeStore(std::move(database)));
}

void SqliteNoticeStore::setUp() { NoticeStore::setShared(openStandard()); }

SqliteNoticeStore::SqliteNoticeStore(std::unique_ptr<SqliteDatabase> database) : database_(std::move(database)) {}

SqliteNoticeStore::~SqliteNoticeStore() = default;

std::vector<NoticeRecord> SqliteNoticeStore::load(const std::string& imUserName, Kind kind)
{
    std::vector<NoticeRecord> records;
    if (imUserName.empty()) return records;
    const Entity entity = entityOf(kind);
    SqliteDatabase::Row parameters{imUserName};
    const std::string filter = directionFilter(entity, parameters);
    const std::string sql = std::string("SELECT ") + entity.keyColumn + ", sender, content, " + entity.readColumn +
                            ", messageTime FROM " + entity.table + " WHERE receiverUsername = ?" + filter +
                            " ORDER BY " + entity.dateColumn + " DESC, rowid DESC";
    for (const auto& row : database_->query(sql, parameters)) {
        const nlohmann::json content = fnd::JsonInput::parse(SqliteDatabase::text(row[2]));
        records.push_back(NoticeRecord{SqliteDatabase::text(row[0]), SqliteDatabase::text(row[1]),
                                       content.is_discarded() ? nlohmann::json() : content,
                                       SqliteDatabase::integer(row[3]) != 0, SqliteDatabase::integer(row[4])});
    }
    return records;
}

void SqliteNoticeStore::save(const std::string& imUserName, Kind kind, const NoticeRecord& record)
{
    if (imUserName.empty() || record.id.empty()) return;
    const Entity entity = entityOf(kind);
    std::string names = std::string("receiverUsername, ") + entity.keyColumn + ", " + entity.readColumn +
                        ", sender, content, messageTime";
    SqliteDatabase::Row values{imUserName, record.id, std::int64_t{record.isRead ? 1 : 0}, record.sender,
                               record.content.dump(), record.time};
    if (entity.direction) {
        names += ", challengeVS";
        values.emplace_back(*entity.direction);
    }
    for (const auto& column : entity.columns) {
        names += std::string(", ") + column.name;
        values.push_back(column.value(record));
    }
    std::string marks = "?";
    for (std::size_t i = 1; i < values.size(); ++i) marks += ", ?";
    const std::string sql = std::string("INSERT OR REPLACE INTO ") + entity.table + " (" + names + ") VALUES (" + marks + ")";
    database_->transaction([&] { return database_->run(sql, values); });
}

void SqliteNoticeStore::remove(const std::string& imUserName, Kind kind, const std::string& id)
{
    const Entity entity = entityOf(kind);
    SqliteDatabase::Row parameters{imUserName, id};
    const std::string filter = directionFilter(entity, parameters);
    const std::string sql = std::string("DELETE FROM ") + entity.table + " WHERE receiverUsername = ? AND " +
                            entity.keyColumn + " = ?" + filter;
    database_->transaction([&] { return database_->run(sql, parameters); });
}
