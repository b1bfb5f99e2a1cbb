#pragma once
// The SQLite database behind the service, reached only through prepared statements with bound
// values. Each Database owns its own Qt SQL connection, so several services can run in one process
// (tests do); ":memory:" keeps everything in memory.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace corvane::service {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database {
public:
    // Opens (creating when needed) the database at path and brings its tables up to date.
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The prepared statement for sql; prepared once, then reused.
    QSqlQuery& statement(const char* sql);
    void execute(const char* sql);

    void begin();
    void commit();
    void rollback();

private:
    void createSchema();

    QString connectionName_;
    QSqlDatabase db_;
    std::unordered_map<const char*, QSqlQuery> statements_;
};

// One use of a prepared statement: bind values in order, run, read rows.
class Sql {
public:
    Sql(Database& db, const char* sql);
    ~Sql();
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    Sql& bind(const std::string& text);
    Sql& bind(const char* text);
    Sql& bind(qint64 number);
    Sql& bind(int number);
    Sql& bind(bool flag);
    Sql& bind(const std::optional<qint64>& number);
    Sql& bind(const std::optional<std::string>& text);
    Sql& bindBlob(const std::string& bytes);

    Sql& run();
    bool next();
    int rowsAffected() const;

    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    qint64 integer(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    std::string blob(int column) const;

private:
    QSqlQuery& query_;
};

// Commits at commit(), rolls back when left without it.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace corvane::service
