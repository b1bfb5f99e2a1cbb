#pragma once
// Accounts, their sign-in tokens and their two-step recovery codes.
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

namespace corvane::service {

struct AccountRecord {
    std::string id;
    std::string email;
    qint64 createdAt = 0;
    std::string twoStepSecret;  // empty while two-step sign-in is off
    qint64 twoStepLastStep = 0;
};

struct AccountTokenRecord {
    std::string id;
    std::string accountId;
    std::string tokenHash;
};

class AccountStore {
public:
    explicit AccountStore(Database& db) : db_(db) {}

    std::optional<AccountRecord> byId(const std::string& id);
    std::optional<AccountRecord> byEmail(const std::string& email);
    void insert(const AccountRecord& account);
    void setTwoStep(const std::string& id, const std::string& secret,
                    const std::vector<std::string>& recoveryHashes);
    void setTwoStepLastStep(const std::string& id, qint64 step);
    // Removes a recovery code; false when the account has no such unused code.
    bool useRecoveryCode(const std::string& accountId, const std::string& codeHash);
    // Removes the account with its tokens and recovery codes.
    void remove(const std::string& id);

    void insertToken(const AccountTokenRecord& token, qint64 createdAt);
    std::optional<AccountTokenRecord> tokenById(const std::string& id);
    void removeToken(const std::string& id);

private:
    Database& db_;
};

}  // namespace corvane::service
