#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace sanctuary::auth {

// A failed database call; the text names the statement's purpose and SQLite's reason.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One SQLite connection shared by the service's threads. Callers hold lock()
// for the whole of an operation; values only ever reach SQL through bound
// parameters of prepared statements.
class Database {
public:
    // Opens (and creates) the database file; throws DatabaseError naming the file.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A prepared statement; parameters are numbered from 1, columns from 0.
    class Statement {
    public:
        Statement(Database& database, std::string_view sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& bind(int index, int64_t value);
        Statement& bind(int index, std::string_view text);
        Statement& bindOptional(int index, const std::optional<std::string>& text);
        // Binds raw bytes (token digests).
        Statement& bindBlob(int index, std::string_view bytes);
        // Runs one step: true while a row is available.
        bool step();
        // Runs a statement that returns no rows.
        void run();

        int64_t integer(int column) const;
        std::string text(int column) const;
        std::optional<std::string> optionalText(int column) const;
        bool isNull(int column) const;

    private:
        Database& database_;
        sqlite3_stmt* statement_ = nullptr;
    };

    // BEGIN IMMEDIATE ... COMMIT; rolls back unless commit() was called.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        ~Transaction();
        void commit();

    private:
        Database& database_;
        bool done_ = false;
    };

    // Serialises use of the connection.
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
    // Runs fixed SQL (schema, pragmas): never text that came from a request.
    void executeFixed(const char* sql);
    int64_t lastInsertId() const;
    // Rows changed by the last statement.
    int changes() const;
    const std::string& path() const { return path_; }

private:
    [[noreturn]] void fail(std::string_view what) const;

    std::string path_;
    sqlite3* handle_ = nullptr;
    std::mutex mutex_;
};

}  // namespace sanctuary::auth
