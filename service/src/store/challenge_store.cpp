#include "store/challenge_store.h"

namespace corvane::service {

namespace {
const char* kindName(ChallengeKind kind) {
    switch (kind) {
        case ChallengeKind::SignIn:
            return "sign_in";
        case ChallengeKind::TwoStep:
            return "two_step";
        case ChallengeKind::Deletion:
            return "deletion";
    }
    return "sign_in";
}
}  // namespace

void ChallengeStore::insert(const ChallengeRecord& c) {
    Sql(db_,
        "INSERT INTO challenges (id, kind, email, account_id, code_hash, expires_at, attempts_left) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .bind(c.id)
        .bind(kindName(c.kind))
        .bind(c.email)
        .bind(c.accountId)
        .bindBlob(c.codeHash)
        .bind(c.expiresAt)
        .bind(c.attemptsLeft)
        .run();
}

std::optional<ChallengeRecord> ChallengeStore::find(const std::string& id, ChallengeKind kind) {
    Sql query(db_,
              "SELECT id, email, account_id, code_hash, expires_at, attempts_left FROM challenges "
              "WHERE id = ? AND kind = ?");
    if (!query.bind(id).bind(kindName(kind)).run().next()) {
        return std::nullopt;
    }
    ChallengeRecord c;
    c.id = query.text(0);
    c.kind = kind;
    c.email = query.text(1);
    c.accountId = query.optionalText(2);
    c.codeHash = query.blob(3);
    c.expiresAt = query.integer(4);
    c.attemptsLeft = static_cast<int>(query.integer(5));
    return c;
}

void ChallengeStore::setAttemptsLeft(const std::string& id, int attemptsLeft) {
    Sql(db_, "UPDATE challenges SET attempts_left = ? WHERE id = ?").bind(attemptsLeft).bind(id).run();
}

void ChallengeStore::remove(const std::string& id) {
    Sql(db_, "DELETE FROM challenges WHERE id = ?").bind(id).run();
}

void ChallengeStore::removeExpired(qint64 now) {
    Sql(db_, "DELETE FROM challenges WHERE expires_at <= ?").bind(now).run();
}

}  // namespace corvane::service
