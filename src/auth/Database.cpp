/*
 * Wraps one SQLite connection so that failed calls surface as DatabaseError and handles are
 * released by destructors. The constructor opens and configures the connection; a Statement is
 * then prepared, bound, stepped and read, in that order, and a Transaction may span several
 * statements. Nothing here takes the mutex: callers hold lock() from the first statement until the
 * last result is read, because the connection is opened without SQLite's own mutex, and its error
 * text, change count and last id are shared by whoever uses it.
 */
#include "auth/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace sanctuary::auth {

Database::Database(const std::string& path) : path_(path) {
    // Made private before SQLite opens it: SQLite gives its journal files the database file's mode.
    if (!path.empty() && path != ":memory:") {
        // O_EXCL creates the file or does nothing: when the path exists already, open returns -1
        // and the file keeps its mode. That is no error here, since SQLite opens the path next.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::close(fd);
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle_, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle that carries the reason. The text is copied
        // before the close frees it, and the close has to happen here because the destructor does
        // not run when a constructor throws.
        std::string reason = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
        sqlite3_close(handle_);
        handle_ = nullptr;
        throw DatabaseError("cannot open the account database \"" + path + "\": " + reason);
    }
    sqlite3_extended_result_codes(handle_, 1);
    // Another process (an add-user next to a running service) may hold the write lock briefly.
    sqlite3_busy_timeout(handle_, 5000);
    // SQLite normally leaves foreign keys off for a new connection; with them off, ON DELETE
    // CASCADE would remove nothing.
    executeFixed("PRAGMA foreign_keys = ON");
    executeFixed("PRAGMA journal_mode = WAL");
    executeFixed("PRAGMA synchronous = NORMAL");
}

Database::~Database() { sqlite3_close(handle_); }

void Database::fail(std::string_view what) const {
    throw DatabaseError(std::string(what) + " failed in \"" + path_ + "\": " + sqlite3_errmsg(handle_));
}

void Database::executeFixed(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError(std::string("\"") + sql + "\" failed in \"" + path_ + "\": " + reason);
    }
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(handle_); }

// Rows removed by a cascade are not counted: deleting one session that has four tokens gives 1.
int Database::changes() const { return sqlite3_changes(handle_); }

Database::Statement::Statement(Database& database, std::string_view sql) : database_(database) {
    if (sqlite3_prepare_v2(database.handle_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
        database.fail("preparing a statement");
}

Database::Statement::~Statement() { sqlite3_finalize(statement_); }

Database::Statement& Database::Statement::bind(int index, int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) database_.fail("binding a number");
    return *this;
}

Database::Statement& Database::Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a caller may bind a
    // temporary string.
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        database_.fail("binding a text");
    return *this;
}

Database::Statement& Database::Statement::bindOptional(int index, const std::optional<std::string>& text) {
    if (!text) {
        if (sqlite3_bind_null(statement_, index) != SQLITE_OK) database_.fail("binding a null");
        return *this;
    }
    return bind(index, std::string_view(*text));
}

Database::Statement& Database::Statement::bindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        database_.fail("binding bytes");
    return *this;
}

bool Database::Statement::step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    database_.fail("running a statement");
}

void Database::Statement::run() {
    while (step()) {
    }
}

int64_t Database::Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Database::Statement::text(int column) const {
    // The text is fetched before its length because this call may convert the value, and the
    // length must be that of the converted text.
    auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

std::optional<std::string> Database::Statement::optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

bool Database::Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// IMMEDIATE takes the write lock at once, so no other process can write between a read and the
// update that depends on it.
Database::Transaction::Transaction(Database& database) : database_(database) { database_.executeFixed("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
    if (!done_) sqlite3_exec(database_.handle_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::commit() {
    database_.executeFixed("COMMIT");
    // Reached only when COMMIT succeeded; if it throws, the destructor still rolls back.
    done_ = true;
}

}  // namespace sanctuary::auth
