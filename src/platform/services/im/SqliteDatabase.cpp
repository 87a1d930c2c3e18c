/*
 * Wraps one SQLite connection and its kept statements behind a recursive lock. The path of run and
 * query goes through prepare, which finds or compiles the statement and binds its values; they
 * step it and reset it for reuse. A transaction holds the lock around its whole body, whose own
 * calls on the same thread lock it again. After a commit, SQLite's hook notes the log's size, and
 * run or transaction then checkpoints if enough pages have gathered.
 */
#include "platform/services/im/SqliteDatabase.h"

#include "platform/foundation/Log.h"

#include <sqlite3.h>

#include <system_error>

namespace svc {
namespace {

constexpr const char* kTag = "SqliteDatabase";
// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyMilliseconds = 5000;
constexpr std::size_t kKeptStatements = 64;  // more texts than the stores use: all are let go and prepared again

} // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file)
{
    // A folder that cannot be made is not reported here: the opening below then fails and is
    // logged.
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.string().c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        fnd::Log::error(kTag, std::string("cannot open a database: ") + sqlite3_errmsg(handle));
        // SQLite usually hands out a handle even when opening fails; it carries the error text and
        // must still be closed.
        sqlite3_close(handle);
        return nullptr;
    }
    sqlite3_busy_timeout(handle, kBusyMilliseconds);
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(handle));
}

SqliteDatabase::~SqliteDatabase()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    for (const auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

bool SqliteDatabase::execute(const std::string& sql)
{
    std::lock_guard lock(mutex_);
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    fnd::Log::error(kTag, std::string("statement failed: ") + sqlite3_errmsg(db_));
    return false;
}

// The caller holds the lock and must reset the statement after use but not finalize it, as the map
// owns it.
sqlite3_stmt* SqliteDatabase::prepare(const std::string& sql, const Row& parameters)
{
    sqlite3_stmt* statement = nullptr;
    if (const auto kept = statements_.find(sql); kept != statements_.end()) {
        statement = kept->second;
        // A reset keeps old bindings, so without this a call with fewer parameters would reuse
        // values of the call before.
        sqlite3_clear_bindings(statement);
    } else {
        // This ends every kept statement, so a caller must be done with its own before anything
        // else is prepared; run and query are, since they reset theirs first.
        if (statements_.size() >= kKeptStatements) {
            for (const auto& [text, old] : statements_) sqlite3_finalize(old);
            statements_.clear();
        }
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            fnd::Log::error(kTag, std::string("cannot prepare: ") + sqlite3_errmsg(db_));
            sqlite3_finalize(statement);
            return nullptr;
        }
        statements_.emplace(sql, statement);
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // SQLite counts parameters from 1: parameters[0] is bound at 1.
        const int at = static_cast<int>(i) + 1;
        const Value& value = parameters[i];
        if (const auto* number = std::get_if<std::int64_t>(&value))
            sqlite3_bind_int64(statement, at, *number);
        else if (const auto* real = std::get_if<double>(&value))
            sqlite3_bind_double(statement, at, *real);
        else if (const auto* string = std::get_if<std::string>(&value))
            sqlite3_bind_text(statement, at, string->data(), static_cast<int>(string->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(statement, at);
    }
    return statement;
}

bool SqliteDatabase::run(const std::string& sql, const Row& parameters)
{
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = prepare(sql, parameters);
    if (!statement) return false;
    // One step completes a write. A first row also counts as success, and its values are dropped.
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);  // kept for the next call; a reset statement holds no lock
    if (result == SQLITE_DONE || result == SQLITE_ROW) {
        checkpointWhenDue();
        return true;
    }
    fnd::Log::error(kTag, std::string("step failed: ") + sqlite3_errmsg(db_));
    return false;
}

std::vector<SqliteDatabase::Row> SqliteDatabase::query(const std::string& sql, const Row& parameters)
{
    std::lock_guard lock(mutex_);
    std::vector<Row> rows;
    sqlite3_stmt* statement = prepare(sql, parameters);
    if (!statement) return rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int column = 0, count = sqlite3_column_count(statement); column < count; ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER: row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, column))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement, column)); break;
            case SQLITE_NULL: row.emplace_back(nullptr); break;
            // The text is fetched before its byte count, so the count fits the converted UTF-8;
            // building by length keeps embedded zero bytes.
            default: {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                row.emplace_back(std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    // Ends the read, which would otherwise hold back checkpoints of the log.
    sqlite3_reset(statement);
    return rows;
}

bool SqliteDatabase::transaction(const std::function<bool()>& body)
{
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the body. If it fails, the body never runs.
    if (!execute("BEGIN IMMEDIATE")) return false;
    if (body() && execute("COMMIT")) {
        checkpointWhenDue();
        return true;
    }
    // Reached when the body returns false and also when the commit fails, so no transaction is
    // left open for the next caller.
    execute("ROLLBACK");
    return false;
}

// Counts the rows of the connection's latest insert, update or delete. Another thread may write
// between two calls, so read it inside the same transaction as the statement it is about.
std::int64_t SqliteDatabase::changes() const
{
    std::lock_guard lock(mutex_);
    return sqlite3_changes(db_);
}

// SQLite's automatic checkpoints use this same hook, so setting them up again later would replace
// it. With 0 pages the hook stays but this connection checkpoints nothing.
void SqliteDatabase::checkpointItself(int pages)
{
    std::lock_guard lock(mutex_);
    checkpointPages_ = pages;
    sqlite3_wal_hook(db_, &SqliteDatabase::onLogCommit, this); // in place of SQLite's own checkpoints
}

// Called by SQLite within a commit, while the committing thread holds the lock. It only notes the
// size; the copying waits until the statement is finished.
int SqliteDatabase::onLogCommit(void* self, sqlite3* /*handle*/, const char* /*name*/, int pages)
{
    static_cast<SqliteDatabase*>(self)->logPages_ = pages;
    return SQLITE_OK;
}

void SqliteDatabase::checkpointWhenDue()
{
    // With 100 pages set, a commit leaving 99 does nothing and one leaving 100 goes on. Inside a
    // transaction autocommit is off, so each run there returns here.
    if (checkpointPages_ == 0 || logPages_ < checkpointPages_ || !sqlite3_get_autocommit(db_)) return;
    // Cleared so that the next commit's hook supplies the real size, which is how an incomplete
    // copy gets its next try.
    logPages_ = 0;
    int inLog = 0;
    int copied = 0;
    // PASSIVE waits for nobody and copies what it can: 80 of 120 pages copied means stopping here.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &inLog, &copied) != SQLITE_OK ||
        copied < inLog)
        return; // a reader still holds part of the log: tried again after the next commit
    // The header's user version written back as it is: one page, which begins the log again (unless a reader
    // of another connection still holds it, when the log goes on and nobody begins it before the next checkpoint).
    const auto version = query("PRAGMA user_version");
    if (!version.empty()) execute("PRAGMA user_version = " + std::to_string(integer(version[0][0])));
}

// Integers become decimal digits; null and floating-point values give an empty string.
std::string SqliteDatabase::text(const Value& value)
{
    if (const auto* string = std::get_if<std::string>(&value)) return *string;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return {};
}

// Floating-point values lose their fraction, 2.9 giving 2 and -2.9 giving -2. Null and text give
// 0, even text made of digits.
std::int64_t SqliteDatabase::integer(const Value& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    if (const auto* real = std::get_if<double>(&value)) return static_cast<std::int64_t>(*real);
    return 0;
}

} // namespace svc
