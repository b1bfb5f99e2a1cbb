#include "store/database.h"

#include <QSqlError>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "util/private_files.h"

namespace corvane::service {

namespace {

std::atomic<int> connectionCounter{0};

// Version 1 of the schema. Times are milliseconds since the Unix epoch; lists are JSON texts.
constexpr const char* kSchema[] = {
    R"(CREATE TABLE IF NOT EXISTS devices (
        id TEXT PRIMARY KEY, public_id TEXT NOT NULL UNIQUE, token_hash BLOB NOT NULL,
        name TEXT NOT NULL, platform TEXT NOT NULL, capabilities TEXT NOT NULL,
        unattended INTEGER NOT NULL DEFAULT 0, account_id TEXT, signed_out INTEGER NOT NULL DEFAULT 0,
        blocked INTEGER NOT NULL DEFAULT 0, visible INTEGER NOT NULL DEFAULT 1,
        client_version TEXT, client_os TEXT, client_arch TEXT,
        created_at INTEGER NOT NULL, last_seen INTEGER))",
    "CREATE INDEX IF NOT EXISTS devices_by_account ON devices(account_id)",
    R"(CREATE TABLE IF NOT EXISTS accounts (
        id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, created_at INTEGER NOT NULL,
        two_step_secret BLOB, two_step_last_step INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS account_tokens (
        id TEXT PRIMARY KEY, account_id TEXT NOT NULL, token_hash BLOB NOT NULL, created_at INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS account_tokens_by_account ON account_tokens(account_id)",
    R"(CREATE TABLE IF NOT EXISTS recovery_codes (
        account_id TEXT NOT NULL, code_hash BLOB NOT NULL, PRIMARY KEY (account_id, code_hash)))",
    R"(CREATE TABLE IF NOT EXISTS challenges (
        id TEXT PRIMARY KEY, kind TEXT NOT NULL, email TEXT NOT NULL, account_id TEXT,
        code_hash BLOB NOT NULL, expires_at INTEGER NOT NULL, attempts_left INTEGER NOT NULL))",
    // Codes are never stored in clear: earlier versions kept an outbox of them here.
    "DROP TABLE IF EXISTS outbox",
    R"(CREATE TABLE IF NOT EXISTS address_book (
        id TEXT PRIMARY KEY, owner_device_id TEXT NOT NULL, public_id TEXT NOT NULL, name TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS address_book_by_owner ON address_book(owner_device_id, created_at)",
    R"(CREATE TABLE IF NOT EXISTS sessions (
        id TEXT PRIMARY KEY, request_id TEXT NOT NULL, controller_device_id TEXT NOT NULL,
        host_device_id TEXT NOT NULL, controller_public_id TEXT NOT NULL, host_public_id TEXT NOT NULL,
        controller_name TEXT NOT NULL, host_name TEXT NOT NULL, capabilities TEXT NOT NULL,
        requested_capabilities TEXT NOT NULL, offered_capabilities TEXT NOT NULL,
        permission_epoch INTEGER NOT NULL, unattended INTEGER NOT NULL, state TEXT NOT NULL,
        created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL, accepted_at INTEGER, connected_at INTEGER,
        authenticated_at INTEGER, ended_at INTEGER, reason TEXT NOT NULL, ended_by TEXT NOT NULL))",
    "CREATE INDEX IF NOT EXISTS sessions_by_controller ON sessions(controller_device_id, created_at)",
    "CREATE INDEX IF NOT EXISTS sessions_by_host ON sessions(host_device_id, created_at)",
    R"(CREATE TABLE IF NOT EXISTS missed (
        id INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT NOT NULL, at INTEGER NOT NULL,
        controller_name TEXT NOT NULL, controller_public_id TEXT NOT NULL, unattended INTEGER NOT NULL))",
    "CREATE INDEX IF NOT EXISTS missed_by_device ON missed(device_id, id)",
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    R"(CREATE TABLE IF NOT EXISTS wol_targets (
        device_id TEXT PRIMARY KEY, macs TEXT NOT NULL, network TEXT NOT NULL, updated_at INTEGER NOT NULL))",
    "PRAGMA user_version = 1",
};

}  // namespace

Database::Database(const QString& path)
    : connectionName_(QStringLiteral("corvane-service-%1").arg(connectionCounter.fetch_add(1))),
      db_(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_)) {
    db_.setDatabaseName(path);
    // Only the user may read what is stored: the file is made 0600 before SQLite opens it, and its
    // WAL and shared-memory files take their mode from it.
    const bool inMemory = path == QStringLiteral(":memory:");
    if (!inMemory && !createPrivateFile(path)) {
        throw DatabaseError("cannot open the database " + path.toStdString() + ": " + std::strerror(errno));
    }
    if (!db_.open()) {
        throw DatabaseError("cannot open the database " + path.toStdString() + ": " +
                            db_.lastError().text().toStdString());
    }
    // One service owns its database: holding the lock for good spares two fcntl calls per statement
    // and keeps a second service from opening the same file.
    execute("PRAGMA locking_mode = EXCLUSIVE");
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = NORMAL");
    execute("PRAGMA foreign_keys = ON");
    createSchema();
    if (!inMemory) {
        for (const char* suffix : {"-wal", "-shm"}) {
            restrictFile(path + QLatin1String(suffix));
        }
    }
}

Database::~Database() {
    statements_.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void Database::createSchema() {
    for (const char* sql : kSchema) {
        execute(sql);
    }
}

QSqlQuery& Database::statement(const char* sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        QSqlQuery query(db_);
        if (!query.prepare(QString::fromUtf8(sql))) {
            throw DatabaseError("cannot prepare: " + query.lastError().text().toStdString());
        }
        it = statements_.emplace(sql, std::move(query)).first;
    }
    return it->second;
}

void Database::execute(const char* sql) {
    QSqlQuery query(db_);
    if (!query.exec(QString::fromUtf8(sql))) {
        throw DatabaseError(std::string("cannot run ") + sql + ": " + query.lastError().text().toStdString());
    }
}

void Database::begin() {
    if (!db_.transaction()) {
        throw DatabaseError("cannot begin a transaction: " + db_.lastError().text().toStdString());
    }
}

void Database::commit() {
    if (!db_.commit()) {
        throw DatabaseError("cannot commit: " + db_.lastError().text().toStdString());
    }
}

void Database::rollback() {
    db_.rollback();
}

Sql::Sql(Database& db, const char* sql) : query_(db.statement(sql)) {}

Sql::~Sql() {
    query_.finish();
}

Sql& Sql::bind(const std::string& text) {
    query_.addBindValue(QString::fromStdString(text));
    return *this;
}

Sql& Sql::bind(const char* text) {
    query_.addBindValue(QString::fromUtf8(text));
    return *this;
}

Sql& Sql::bind(qint64 number) {
    query_.addBindValue(number);
    return *this;
}

Sql& Sql::bind(int number) {
    query_.addBindValue(number);
    return *this;
}

Sql& Sql::bind(bool flag) {
    query_.addBindValue(flag ? 1 : 0);
    return *this;
}

Sql& Sql::bind(const std::optional<qint64>& number) {
    query_.addBindValue(number ? QVariant(*number) : QVariant(QMetaType::fromType<qint64>()));
    return *this;
}

Sql& Sql::bind(const std::optional<std::string>& text) {
    query_.addBindValue(text ? QVariant(QString::fromStdString(*text))
                             : QVariant(QMetaType::fromType<QString>()));
    return *this;
}

Sql& Sql::bindBlob(const std::string& bytes) {
    query_.addBindValue(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return *this;
}

Sql& Sql::run() {
    if (!query_.exec()) {
        throw DatabaseError("query failed: " + query_.lastError().text().toStdString());
    }
    return *this;
}

bool Sql::next() {
    return query_.next();
}

int Sql::rowsAffected() const {
    return query_.numRowsAffected();
}

std::string Sql::text(int column) const {
    return query_.value(column).toString().toStdString();
}

std::optional<std::string> Sql::optionalText(int column) const {
    const QVariant value = query_.value(column);
    return value.isNull() ? std::nullopt : std::optional<std::string>(value.toString().toStdString());
}

qint64 Sql::integer(int column) const {
    return query_.value(column).toLongLong();
}

std::optional<qint64> Sql::optionalInteger(int column) const {
    const QVariant value = query_.value(column);
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

std::string Sql::blob(int column) const {
    return query_.value(column).toByteArray().toStdString();
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.begin();
}

Transaction::~Transaction() {
    if (!done_) {
        db_.rollback();
    }
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

}  // namespace corvane::service
