#pragma once
// Outstanding one-time-code challenges: e-mailed sign-in codes, two-step steps and deletion codes.
#include <optional>
#include <string>

#include "store/database.h"

namespace corvane::service {

enum class ChallengeKind { SignIn, TwoStep, Deletion };

struct ChallengeRecord {
    std::string id;
    ChallengeKind kind = ChallengeKind::SignIn;
    std::string email;
    std::optional<std::string> accountId;
    std::string codeHash;  // empty for a two-step step, whose code comes from the authenticator
    qint64 expiresAt = 0;
    int attemptsLeft = 0;
};

class ChallengeStore {
public:
    explicit ChallengeStore(Database& db) : db_(db) {}

    void insert(const ChallengeRecord& challenge);
    // The challenge of that kind, or nothing.
    std::optional<ChallengeRecord> find(const std::string& id, ChallengeKind kind);
    void setAttemptsLeft(const std::string& id, int attemptsLeft);
    void remove(const std::string& id);
    void removeExpired(qint64 now);

private:
    Database& db_;
};

}  // namespace corvane::service
