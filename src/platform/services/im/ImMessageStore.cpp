#include "platform/services/im/ImMessageStore.h"

#include "platform/foundation/JsonInput.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/im/SqliteDatabase.h"

#include <algorithm>

namespace svc {
namespace {

constexpr const char* kSchema = R"(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS conversations (chatter TEXT PRIMARY KEY, isGroup INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS messages (messageId TEXT PRIMARY KEY, chatter TEXT NOT NULL, sender TEXT,
    isRead INTEGER NOT NULL, ext TEXT, text TEXT, timestamp INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS messagesByChatter ON messages (chatter, timestamp);
)";

constexpr const char* kColumns = "messageId, sender, isRead, ext, text, timestamp";

bool isPlainComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

ImMessage messageOf(const SqliteDatabase::Row& row)
{
    nlohmann::json ext = fnd::JsonInput::parse(SqliteDatabase::text(row[3]));
    if (ext.is_discarded()) ext = nullptr;
    return ImMessage{SqliteDatabase::text(row[0]), SqliteDatabase::text(row[1]), SqliteDatabase::integer(row[2]) != 0,
                     std::move(ext), SqliteDatabase::text(row[4]), SqliteDatabase::integer(row[5])};
}

} // namespace

std::optional<std::filesystem::path> ImMessageStore::fileFor(const std::string& imUserName)
{
    if (!isPlainComponent(imUserName)) return std::nullopt;
    return fnd::StorageFolders::documents() / "IM" / imUserName / "messages.sqlite";
}

std::unique_ptr<ImMessageStore> ImMessageStore::open(const std::filesystem::path& file)
{
    auto database = SqliteDatabase::open(file);
    if (!database || !database->execute(kSchema)) return nullptr;
    return std::unique_ptr<ImMessageStore>(new ImMessageStore(std::move(database)));
}

ImMessageStore::ImMessageStore(std::unique_ptr<SqliteDatabase> database) : database_(std::move(database)) {}

ImMessageStore::~ImMessageStore() = default;

bool ImMessageStore::save(const ImConversation& conversation, const ImMessage& message)
{
    if (conversation.chatter.empty() || message.messageId.empty()) return false;
    return database_->transaction([&] {
        return database_->run("INSERT OR IGNORE INTO conversations (chatter, isGroup) VALUES (?, ?)",
                              {conversation.chatter, std::int64_t{conversation.isGroup ? 1 : 0}}) &&
               database_->run(std::string("INSERT OR REPLACE INTO messages (chatter, ") + kColumns +
                                  ") VALUES (?, ?, ?, ?, ?, ?, ?)",
                              {conversation.chatter, message.messageId, message.from,
                               std::int64_t{message.isRead ? 1 : 0},
                               message.ext.is_null() ? SqliteDatabase::Value(nullptr) : message.ext.dump(),
                               message.text, message.timestamp});
    });
}

std::vector<ImConversation> ImMessageStore::conversations() const
{
    std::vector<ImConversation> all;
    for (const auto& row : database_->query("SELECT chatter, isGroup FROM conversations ORDER BY rowid"))
        all.push_back({SqliteDatabase::text(row[0]), SqliteDatabase::integer(row[1]) != 0});
    return all;
}

std::int64_t ImMessageStore::unreadCount(const std::string& chatter) const
{
    const auto rows = database_->query("SELECT COUNT(*) FROM messages WHERE chatter = ? AND isRead = 0", {chatter});
    return rows.empty() ? 0 : SqliteDatabase::integer(rows[0][0]);
}

std::vector<ImMessage> ImMessageStore::messages(const std::string& where, const std::vector<std::string>& texts,
                                                std::int64_t limit, std::int64_t before) const
{
    SqliteDatabase::Row parameters(texts.begin(), texts.end());
    std::string sql = std::string("SELECT ") + kColumns + " FROM messages WHERE " + where;
    if (limit >= 0) {
        sql += " AND timestamp < ? ORDER BY timestamp DESC, rowid DESC LIMIT ?";
        parameters.emplace_back(before);
        parameters.emplace_back(limit);
    } else {
        sql += " ORDER BY timestamp, rowid";
    }
    std::vector<ImMessage> found;
    for (const auto& row : database_->query(sql, parameters)) found.push_back(messageOf(row));
    if (limit >= 0) std::reverse(found.begin(), found.end());
    return found;
}

std::optional<ImMessage> ImMessageStore::latest(const std::string& chatter) const
{
    auto found = messages("chatter = ?", {chatter}, 1, INT64_MAX);
    if (found.empty()) return std::nullopt;
    return found.back();
}

std::vector<ImMessage> ImMessageStore::before(const std::string& chatter, std::int64_t count,
                                              std::int64_t beforeMilliseconds) const
{
    if (count <= 0) return {};
    return messages("chatter = ?", {chatter}, count, beforeMilliseconds);
}

std::vector<ImMessage> ImMessageStore::all(const std::string& chatter) const { return messages("chatter = ?", {chatter}); }

void ImMessageStore::markRead(const std::string& chatter, const std::string& messageId)
{
    database_->transaction([&] {
        return database_->run("UPDATE messages SET isRead = 1 WHERE chatter = ? AND messageId = ?", {chatter, messageId});
    });
}

void ImMessageStore::markAllRead(const std::string& chatter)
{
    database_->transaction([&] { return database_->run("UPDATE messages SET isRead = 1 WHERE chatter = ?", {chatter}); });
}

bool ImMessageStore::updateExt(const std::string& messageId, const nlohmann::json& ext)
{
    return database_->transaction([&] {
        return database_->run("UPDATE messages SET ext = ? WHERE messageId = ?",
                              {ext.is_null() ? SqliteDatabase::Value(nullptr) : ext.dump(), messageId});
    });
}

void ImMessageStore::removeMessage(const std::string& chatter, const std::string& messageId)
{
    database_->transaction([&] {
        return database_->run("DELETE FROM messages WHERE chatter = ? AND messageId = ?", {chatter, messageId});
    });
}

void ImMessageStore::removeConversation(const std::string& chatter, bool withMessages)
{
    database_->transaction([&] {
        return database_->run("DELETE FROM conversations WHERE chatter = ?", {chatter}) &&
               (!withMessages || database_->run("DELETE FROM messages WHERE chatter = ?", {chatter}));
    });
}

} // namespace svc
