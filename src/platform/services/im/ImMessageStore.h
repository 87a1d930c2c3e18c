#pragma once

#include "platform/services/ImClient.h"
#include "platform/services/im/ImArchiveMarker.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

class SqliteDatabase;

// The messages of one IM account, in one SQLite file: conversations by chatter, messages with their ext,
// read flag, time, bodies (with their download states) and delivery state; each conversation keeps its unread
// count as messages are written, so counting reads no history. Every write is one transaction (a batch of
// messages one together), so a store cut off mid-write opens with every message written before; it may be
// used from any thread.
class ImMessageStore {
public:
    // Documents/IM/<user>/messages.sqlite; nothing for a user name that is no plain path component.
    static std::optional<std::filesystem::path> fileFor(const std::string& imUserName);
    // Opens (or creates) the store; null when the file cannot be opened.
    static std::unique_ptr<ImMessageStore> open(const std::filesystem::path& file);
    ~ImMessageStore();

    // Keeps the message in the conversation: a new one, or in place of the stored one of its id.
    bool save(const ImConversation& conversation, const ImMessage& message);
    // Keeps each message in its own conversation (`chatter`, `isGroup`), all in one transaction, with the
    // account's place in the server's archive moved to `place` when given (it follows those messages).
    bool saveAll(const std::vector<ImMessage>& messages, const std::optional<ImArchiveMarker>& place = std::nullopt);
    // Where the device stands in the server's archive (nothing before the first place was kept).
    std::optional<ImArchiveMarker> archivePlace() const;
    // Keeps a conversation that has no message yet; whether it is new.
    bool addConversation(const ImConversation& conversation);
    std::optional<ImMessage> message(const std::string& messageId) const;
    std::vector<ImConversation> conversations() const;
    std::int64_t unreadCount(const std::string& chatter) const;
    std::optional<ImMessage> latest(const std::string& chatter) const;
    // The newest `count` messages before `beforeMilliseconds`, oldest first.
    std::vector<ImMessage> before(const std::string& chatter, std::int64_t count, std::int64_t beforeMilliseconds) const;
    std::vector<ImMessage> all(const std::string& chatter) const;
    // The messages that carry an ext (the unread ones only, when asked), oldest first, without reading the rest.
    std::vector<ImMessage> withExt(const std::string& chatter, bool unreadOnly) const;
    // Marks unread messages read; whether any was unread.
    bool markRead(const std::string& chatter, const std::string& messageId);
    bool markAllRead(const std::string& chatter);
    // Own messages still `Sending` (cut off with an earlier process) become `Failed`; whether there were any.
    bool failUnfinished();
    // This connection's commits never copy the log into the file (a checkpoint, with its disk syncs): another
    // connection to the file (the incoming messages' writer, off the main thread) does.
    void leaveCheckpointsToOthers();
    // This connection takes the checkpoints, and begins the log again itself after one: the sync that begins a
    // log never falls on another connection's (the main thread's) next commit.
    void takeCheckpoints();
    bool updateExt(const std::string& messageId, const nlohmann::json& ext);
    void removeMessage(const std::string& chatter, const std::string& messageId);
    // Forgets the conversation, and its messages when asked; false when there was no such conversation.
    bool removeConversation(const std::string& chatter, bool withMessages);

private:
    explicit ImMessageStore(std::unique_ptr<SqliteDatabase> database);
    bool insertConversation(const ImConversation& conversation);
    bool insertMessage(const ImConversation& conversation, const ImMessage& message);
    // Runs one update in a transaction; whether it changed a row.
    bool changed(const std::string& sql, const std::vector<std::string>& texts);
    std::vector<ImMessage> messages(const std::string& where, const std::vector<std::string>& texts,
                                    std::int64_t limit = -1, std::int64_t before = 0, const char* index = nullptr) const;

    std::unique_ptr<SqliteDatabase> database_;
};

} // namespace svc
