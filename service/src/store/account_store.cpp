#include "store/account_store.h"

namespace corvane::service {

namespace {
AccountRecord readAccount(const Sql& row) {
    AccountRecord a;
    a.id = row.text(0);
    a.email = row.text(1);
    a.createdAt = row.integer(2);
    a.twoStepSecret = row.blob(3);
    a.twoStepLastStep = row.integer(4);
    return a;
}
}  // namespace

std::optional<AccountRecord> AccountStore::byId(const std::string& id) {
    Sql query(db_,
              "SELECT id, email, created_at, two_step_secret, two_step_last_step FROM accounts WHERE id = ?");
    if (!query.bind(id).run().next()) {
        return std::nullopt;
    }
    return readAccount(query);
}

std::optional<AccountRecord> AccountStore::byEmail(const std::string& email) {
    Sql query(
        db_,
        "SELECT id, email, created_at, two_step_secret, two_step_last_step FROM accounts WHERE email = ?");
    if (!query.bind(email).run().next()) {
        return std::nullopt;
    }
    return readAccount(query);
}

void AccountStore::insert(const AccountRecord& a) {
    Sql(db_, "INSERT INTO accounts (id, email, created_at) VALUES (?, ?, ?)")
        .bind(a.id)
        .bind(a.email)
        .bind(a.createdAt)
        .run();
}

void AccountStore::setTwoStep(const std::string& id, const std::string& secret,
                              const std::vector<std::string>& recoveryHashes) {
    Transaction transaction(db_);
    Sql(db_, "UPDATE accounts SET two_step_secret = ?, two_step_last_step = 0 WHERE id = ?")
        .bindBlob(secret)
        .bind(id)
        .run();
    Sql(db_, "DELETE FROM recovery_codes WHERE account_id = ?").bind(id).run();
    for (const auto& hash : recoveryHashes) {
        Sql(db_, "INSERT INTO recovery_codes (account_id, code_hash) VALUES (?, ?)")
            .bind(id)
            .bindBlob(hash)
            .run();
    }
    transaction.commit();
}

void AccountStore::setTwoStepLastStep(const std::string& id, qint64 step) {
    Sql(db_, "UPDATE accounts SET two_step_last_step = ? WHERE id = ?").bind(step).bind(id).run();
}

bool AccountStore::useRecoveryCode(const std::string& accountId, const std::string& codeHash) {
    Sql query(db_, "DELETE FROM recovery_codes WHERE account_id = ? AND code_hash = ?");
    return query.bind(accountId).bindBlob(codeHash).run().rowsAffected() > 0;
}

void AccountStore::remove(const std::string& id) {
    Transaction transaction(db_);
    Sql(db_, "DELETE FROM account_tokens WHERE account_id = ?").bind(id).run();
    Sql(db_, "DELETE FROM recovery_codes WHERE account_id = ?").bind(id).run();
    Sql(db_, "DELETE FROM challenges WHERE account_id = ?").bind(id).run();
    Sql(db_, "DELETE FROM accounts WHERE id = ?").bind(id).run();
    transaction.commit();
}

void AccountStore::insertToken(const AccountTokenRecord& token, qint64 createdAt) {
    Sql(db_, "INSERT INTO account_tokens (id, account_id, token_hash, created_at) VALUES (?, ?, ?, ?)")
        .bind(token.id)
        .bind(token.accountId)
        .bindBlob(token.tokenHash)
        .bind(createdAt)
        .run();
}

std::optional<AccountTokenRecord> AccountStore::tokenById(const std::string& id) {
    Sql query(db_, "SELECT id, account_id, token_hash FROM account_tokens WHERE id = ?");
    if (!query.bind(id).run().next()) {
        return std::nullopt;
    }
    return AccountTokenRecord{query.text(0), query.text(1), query.blob(2)};
}

void AccountStore::removeToken(const std::string& id) {
    Sql(db_, "DELETE FROM account_tokens WHERE id = ?").bind(id).run();
}

}  // namespace corvane::service
