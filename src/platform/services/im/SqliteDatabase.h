#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace svc {

// One SQLite database file, opened for reading and writing (created when missing), in the serialised
// threading mode; one lock keeps a transaction's statements together, so any thread may use it. Statements take their values as bound parameters only.
// Failures are reported by return value; the database logs no values. Statements are prepared once and kept
// (up to a few dozen texts) for the next call with the same text.
class SqliteDatabase {
public:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    using Row = std::vector<Value>;

    // Opens (or creates) the file, its folder made first; null when it cannot be opened.
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements without parameters (schema, pragmas); false on failure.
    bool execute(const std::string& sql);
    // Runs one statement with `parameters` bound in order; false on failure.
    bool run(const std::string& sql, const Row& parameters = {});
    // The rows of one query.
    std::vector<Row> query(const std::string& sql, const Row& parameters = {});
    // Runs `body` in one transaction, committed when it returns true, else rolled back. Not nested.
    bool transaction(const std::function<bool()>& body);
    std::int64_t changes() const;
    // Takes over this connection's checkpoints: once its commits have left `pages` pages in the log, it copies
    // them into the file and, when it could copy them all, begins the log again at once with a write of its own.
    // In WAL mode with synchronous NORMAL the commit that begins the log again syncs the log's header: so that
    // sync falls on this connection's thread, never on another connection's next commit.
    void checkpointItself(int pages);

    static std::string text(const Value& value);
    static std::int64_t integer(const Value& value);

private:
    explicit SqliteDatabase(sqlite3* handle) : db_(handle) {}
    // The kept statement of `sql`, reset, with `parameters` bound; null when it cannot be prepared.
    sqlite3_stmt* prepare(const std::string& sql, const Row& parameters);
    static int onLogCommit(void* self, sqlite3* handle, const char* name, int pages);
    // The checkpoint, and the log begun again, once due (outside a transaction only).
    void checkpointWhenDue();

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    mutable std::recursive_mutex mutex_;
    int checkpointPages_ = 0; // 0: SQLite's own checkpoints
    int logPages_ = 0;        // in the log after this connection's last commit
};

} // namespace svc
