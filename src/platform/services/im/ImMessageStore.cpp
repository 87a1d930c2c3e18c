/*
 * Keeps one account's conversations, messages and archive place in an SQLite file. Opening creates
 * or upgrades the tables, and only then is a store handed out. Writes go through transactions, and
 * triggers adjust each conversation's unread number within the same transaction, so callers never
 * set it themselves. Reads of messages share one query builder and one row reader, both bound to a
 * single column list.
 */
#include "platform/services/im/ImMessageStore.h"

#include "platform/foundation/JsonInput.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/services/im/SqliteDatabase.h"

#include <algorithm>

namespace svc {
namespace {

// In WAL mode a commit with synchronous NORMAL is not synced to the disk (checkpoints are): a message stays
// once its transaction ends, even if the process is killed; only a power loss can take back the last few, which
// the server still holds. A sync per message cost about 15 ms a text on a busy disk.
// Recursive triggers, so that the rows a REPLACE deletes fire the delete trigger too.
constexpr const char* kSchema = R"(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
PRAGMA recursive_triggers = ON;
CREATE TABLE IF NOT EXISTS conversations (chatter TEXT PRIMARY KEY, isGroup INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS messages (messageId TEXT PRIMARY KEY, chatter TEXT NOT NULL, sender TEXT,
    isRead INTEGER NOT NULL, ext TEXT, text TEXT, timestamp INTEGER NOT NULL, groupSender TEXT,
    isGroup INTEGER NOT NULL DEFAULT 0, bodies TEXT, deliveryState INTEGER NOT NULL DEFAULT 2);
CREATE INDEX IF NOT EXISTS messagesByChatter ON messages (chatter, timestamp);
CREATE TABLE IF NOT EXISTS archivePlace (only INTEGER PRIMARY KEY CHECK (only = 1), id TEXT NOT NULL,
    stamp INTEGER NOT NULL);
)";

// Each conversation keeps its number of unread messages, changed with every message written, so that counting
// never reads the history; a store of an earlier version counts once when it is opened. The messages that carry
// an ext (notices and the like, few beside the texts) have an index of their own, and so have the unread ones
// (marking a conversation read touches only them).
constexpr const char* kUnreadColumn = R"(
ALTER TABLE conversations ADD COLUMN unread INTEGER NOT NULL DEFAULT 0;
UPDATE conversations SET unread = (SELECT COUNT(*) FROM messages WHERE messages.chatter = conversations.chatter
    AND messages.isRead = 0);
)";
// Replacing an unread message by an unread one fires the delete and the insert trigger, -1 and +1,
// and leaves the count as it was; replacing it by a read one leaves -1. Moving an unread message
// to another chatter takes one from the old conversation and gives one to the new. A trigger whose
// conversation has no row updates nothing.
constexpr const char* kUnreadTriggers = R"(
CREATE TRIGGER IF NOT EXISTS unreadOnInsert AFTER INSERT ON messages WHEN NEW.isRead = 0 BEGIN
    UPDATE conversations SET unread = unread + 1 WHERE chatter = NEW.chatter;
END;
CREATE TRIGGER IF NOT EXISTS unreadOnDelete AFTER DELETE ON messages WHEN OLD.isRead = 0 BEGIN
    UPDATE conversations SET unread = unread - 1 WHERE chatter = OLD.chatter;
END;
CREATE TRIGGER IF NOT EXISTS unreadOnUpdate AFTER UPDATE OF isRead, chatter ON messages
    WHEN OLD.isRead = 0 OR NEW.isRead = 0 BEGIN
    UPDATE conversations SET unread = unread - 1 WHERE chatter = OLD.chatter AND OLD.isRead = 0;
    UPDATE conversations SET unread = unread + 1 WHERE chatter = NEW.chatter AND NEW.isRead = 0;
END;
CREATE INDEX IF NOT EXISTS messagesWithExt ON messages (chatter, timestamp) WHERE ext IS NOT NULL;
CREATE INDEX IF NOT EXISTS unreadMessages ON messages (chatter) WHERE isRead = 0;
)";

constexpr int kCheckpointPages = 1000; // SQLite's own

// The order is a contract: `messageOf` reads the columns by position and `insertMessage` binds its
// values in the same order, so the three must change together.
constexpr const char* kColumns =
    "messageId, sender, isRead, ext, text, timestamp, chatter, groupSender, isGroup, bodies, deliveryState";

// The name becomes a folder: a separator or ".." would lead out of the parent folder, and a zero
// character would cut the path short where it is passed on as a C string.
bool isPlainComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Text that is no JSON array gives no bodies, and entries that are not objects are skipped, so one
// bad entry does not cost the others.
std::vector<ImMessageBody> bodiesOf(const std::string& text)
{
    std::vector<ImMessageBody> bodies;
    const nlohmann::json list = fnd::JsonInput::parse(text);
    if (!list.is_array()) return bodies;
    for (const auto& body : list)
        if (body.is_object()) bodies.push_back(ImMessageBody::fromJson(body));
    return bodies;
}

std::string bodiesText(const std::vector<ImMessageBody>& bodies)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& body : bodies) list.push_back(body.toJson());
    return list.dump();
}

// Only 1 to 3 are cast; a stored 0 or 7 reads as `Failed` rather than as an enum value that does
// not exist.
ImDeliveryState deliveryOf(std::int64_t value)
{
    return value >= 1 && value <= 3 ? static_cast<ImDeliveryState>(value) : ImDeliveryState::Failed;
}

ImMessage messageOf(const SqliteDatabase::Row& row)
{
    using Db = SqliteDatabase;
    nlohmann::json ext = fnd::JsonInput::parse(Db::text(row[3]));
    // An ext that cannot be parsed reads as JSON null, the same as having none, and the rest of
    // the message stays usable.
    if (ext.is_discarded()) ext = nullptr;
    ImMessage message{Db::text(row[0]), Db::text(row[1]), Db::integer(row[2]) != 0, std::move(ext), Db::text(row[4]),
                      Db::integer(row[5])};
    message.chatter = Db::text(row[6]);
    message.groupSenderName = Db::text(row[7]);
    message.isGroup = Db::integer(row[8]) != 0;
    message.bodies = bodiesOf(Db::text(row[9]));
    message.deliveryState = deliveryOf(Db::integer(row[10]));
    return message;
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
    // Asked beforehand because ALTER TABLE has no IF NOT EXISTS: adding the column a second time
    // would be an error.
    const bool counted = !database->query("SELECT 1 FROM pragma_table_info('conversations') WHERE name = 'unread'").empty();
    // The column, its first count and the triggers belong together: a count without triggers would
    // go stale with the next message, and a later opening would find the column and not count
    // again.
    const bool ready = database->transaction([&] {
        return (counted || database->execute(kUnreadColumn)) && database->execute(kUnreadTriggers);
    });
    if (!ready) return nullptr;
    return std::unique_ptr<ImMessageStore>(new ImMessageStore(std::move(database)));
}

ImMessageStore::ImMessageStore(std::unique_ptr<SqliteDatabase> database) : database_(std::move(database)) {}

ImMessageStore::~ImMessageStore() = default;

bool ImMessageStore::save(const ImConversation& conversation, const ImMessage& message)
{
    if (conversation.chatter.empty() || message.messageId.empty()) return false;
    return database_->transaction([&] { return insertMessage(conversation, message); });
}

// All or nothing: a message without a chatter or an id, or a failed insert, makes the whole batch
// fail and the place with it. Writing the same batch again is harmless, since rows are replaced by
// id. An empty batch with a place just moves the place.
bool ImMessageStore::saveAll(const std::vector<ImMessage>& messages, const std::optional<ImArchiveMarker>& place)
{
    return database_->transaction([&] {
        for (const auto& message : messages)
            if (message.chatter.empty() || message.messageId.empty() ||
                !insertMessage({message.chatter, message.isGroup}, message))
                return false;
        // The key is fixed at 1, so REPLACE overwrites the one row the table may have.
        return !place || database_->run("INSERT OR REPLACE INTO archivePlace (only, id, stamp) VALUES (1, ?, ?)",
                                        {place->id, place->stampMs});
    });
}

std::optional<ImArchiveMarker> ImMessageStore::archivePlace() const
{
    const auto rows = database_->query("SELECT id, stamp FROM archivePlace WHERE only = 1");
    if (rows.empty()) return std::nullopt;
    return ImArchiveMarker{SqliteDatabase::text(rows[0][0]), SqliteDatabase::integer(rows[0][1])};
}

// The conversation goes in first, so that its row is there when the insert trigger counts: a new
// chatter starts at 0 and its first unread message makes it 1. The chatter and the group flag are
// taken from the conversation, not from the message. A null ext is stored as SQL NULL; dumped, it
// would be the text "null" and land in the index of messages with an ext. A replaced row gets a
// fresh rowid, so it sorts last among equal timestamps.
bool ImMessageStore::insertMessage(const ImConversation& conversation, const ImMessage& message)
{
    return insertConversation(conversation) &&
           database_->run(std::string("INSERT OR REPLACE INTO messages (") + kColumns +
                              ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {message.messageId, message.from, std::int64_t{message.isRead ? 1 : 0},
                           message.ext.is_null() ? SqliteDatabase::Value(nullptr) : message.ext.dump(),
                           message.text, message.timestamp, conversation.chatter, message.groupSenderName,
                           std::int64_t{conversation.isGroup ? 1 : 0}, bodiesText(message.bodies),
                           static_cast<std::int64_t>(message.deliveryState)});
}

// Succeeds without writing when the conversation exists, and its group flag then stays as it was.
// If 2 unread messages were left behind by a removal, the new row starts at 2.
bool ImMessageStore::insertConversation(const ImConversation& conversation)
{
    // Messages kept from a conversation removed without them count again.
    // (A new one only: the count is not even looked at for a conversation that is there.)
    return database_->run("INSERT INTO conversations (chatter, isGroup, unread) SELECT ?1, ?2, "
                          "(SELECT COUNT(*) FROM messages WHERE chatter = ?1 AND isRead = 0) "
                          "WHERE NOT EXISTS (SELECT 1 FROM conversations WHERE chatter = ?1)",
                          {conversation.chatter, std::int64_t{conversation.isGroup ? 1 : 0}});
}

bool ImMessageStore::addConversation(const ImConversation& conversation)
{
    if (conversation.chatter.empty()) return false;
    bool added = false;
    database_->transaction([&] {
        if (!insertConversation(conversation)) return false;
        // Tells a new row from one that was there already, as the insert succeeds in both cases.
        added = database_->changes() > 0;
        return true;
    });
    return added;
}

std::optional<ImMessage> ImMessageStore::message(const std::string& messageId) const
{
    auto found = messages("messageId = ?", {messageId});
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<ImConversation> ImMessageStore::conversations() const
{
    std::vector<ImConversation> all;
    // Rowid order is the order of creation; a conversation removed and added again comes last.
    for (const auto& row : database_->query("SELECT chatter, isGroup FROM conversations ORDER BY rowid"))
        all.push_back({SqliteDatabase::text(row[0]), SqliteDatabase::integer(row[1]) != 0});
    return all;
}

std::int64_t ImMessageStore::unreadCount(const std::string& chatter) const
{
    const auto rows = database_->query("SELECT unread FROM conversations WHERE chatter = ?", {chatter});
    // An unknown conversation counts as 0.
    return rows.empty() ? 0 : SqliteDatabase::integer(rows[0][0]);
}

// Returns messages oldest first in both modes. A negative limit means all of them, and `before` is
// then ignored. Otherwise the newest ones are picked in descending order and turned round: from
// timestamps 10, 20, 30 and 40, limit 2 before 40 selects 30 and 20 and returns 20, 30. `where`
// and `index` go into the SQL as they are, so they must be fixed text from this class; values
// belong in `texts`.
std::vector<ImMessage> ImMessageStore::messages(const std::string& where, const std::vector<std::string>& texts,
                                                std::int64_t limit, std::int64_t before, const char* index) const
{
    // Values are bound in the order of the question marks: those in `where` first, then the time,
    // then the limit.
    SqliteDatabase::Row parameters(texts.begin(), texts.end());
    std::string sql = std::string("SELECT ") + kColumns + " FROM messages" + (index ? std::string(" INDEXED BY ") + index : "") +
                      " WHERE " + where;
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
    // The bound is exclusive, so the largest integer lets through all timestamps below it.
    auto found = messages("chatter = ?", {chatter}, 1, INT64_MAX);
    if (found.empty()) return std::nullopt;
    return found.back();
}

std::vector<ImMessage> ImMessageStore::before(const std::string& chatter, std::int64_t count,
                                              std::int64_t beforeMilliseconds) const
{
    // A negative count must stop here, since the query builder would take it for no limit and load
    // the whole history.
    if (count <= 0) return {};
    return messages("chatter = ?", {chatter}, count, beforeMilliseconds);
}

std::vector<ImMessage> ImMessageStore::all(const std::string& chatter) const { return messages("chatter = ?", {chatter}); }

std::vector<ImMessage> ImMessageStore::withExt(const std::string& chatter, bool unreadOnly) const
{
    // "ext IS NOT NULL" has to stay in both conditions: SQLite uses a partial index only when the
    // query implies the index's own condition, and INDEXED BY makes the statement fail instead of
    // choosing another plan.
    return messages(unreadOnly ? "chatter = ? AND ext IS NOT NULL AND isRead = 0" : "chatter = ? AND ext IS NOT NULL",
                    {chatter}, -1, 0, "messagesWithExt");
}

// The test for isRead = 0 makes the answer mean that the message was unread until now: a second
// call gives false, and the unread number drops only once.
bool ImMessageStore::markRead(const std::string& chatter, const std::string& messageId)
{
    return changed("UPDATE messages SET isRead = 1 WHERE chatter = ? AND messageId = ? AND isRead = 0", {chatter, messageId});
}

bool ImMessageStore::markAllRead(const std::string& chatter)
{
    return changed("UPDATE messages SET isRead = 1 WHERE chatter = ? AND isRead = 0", {chatter});
}

// Holds for this connection only. Another connection must then take the checkpoints, or the log
// file keeps growing.
void ImMessageStore::leaveCheckpointsToOthers() { database_->execute("PRAGMA wal_autocheckpoint = 0"); }

void ImMessageStore::takeCheckpoints() { database_->checkpointItself(kCheckpointPages); }

// Turns every message still marked `Sending` into `Failed`, with no look at its age, so it must
// not run while a send is under way.
bool ImMessageStore::failUnfinished()
{
    return changed("UPDATE messages SET deliveryState = " + std::to_string(static_cast<int>(ImDeliveryState::Failed)) +
                       " WHERE deliveryState = " + std::to_string(static_cast<int>(ImDeliveryState::Sending)),
                   {});
}

// False means either that no row matched or that the statement failed; callers cannot tell the two
// apart.
bool ImMessageStore::changed(const std::string& sql, const std::vector<std::string>& texts)
{
    bool any = false;
    database_->transaction([&] {
        if (!database_->run(sql, SqliteDatabase::Row(texts.begin(), texts.end()))) return false;
        any = database_->changes() > 0;
        return true;
    });
    return any;
}

// True says that the statement ran, not that a message has this id. A JSON null becomes SQL NULL,
// which takes the message out of what `withExt` finds.
bool ImMessageStore::updateExt(const std::string& messageId, const nlohmann::json& ext)
{
    return database_->transaction([&] {
        return database_->run("UPDATE messages SET ext = ? WHERE messageId = ?",
                              {ext.is_null() ? SqliteDatabase::Value(nullptr) : ext.dump(), messageId});
    });
}

// The id alone is not enough: a message kept under another chatter stays. The delete trigger
// lowers the unread number if the message was unread.
void ImMessageStore::removeMessage(const std::string& chatter, const std::string& messageId)
{
    database_->transaction([&] {
        return database_->run("DELETE FROM messages WHERE chatter = ? AND messageId = ?", {chatter, messageId});
    });
}

// The answer concerns the conversation row only; messages left without one are still deleted when
// `withMessages` is set. With the row gone first, the delete trigger finds no count to lower.
// Messages that are kept are counted again once the conversation comes back.
bool ImMessageStore::removeConversation(const std::string& chatter, bool withMessages)
{
    bool existed = false;
    database_->transaction([&] {
        if (!database_->run("DELETE FROM conversations WHERE chatter = ?", {chatter})) return false;
        existed = database_->changes() > 0;
        return !withMessages || database_->run("DELETE FROM messages WHERE chatter = ?", {chatter});
    });
    return existed;
}

} // namespace svc
