#pragma once
// Codes the service would e-mail. This service sends no mail: the operator reads them here (and in
// the log), and tests read them through the service's outbox query.
#include <string>
#include <vector>

#include "store/Database.h"

namespace corvane::service {

struct OutboxEntry {
    qint64 at = 0;
    std::string email;
    std::string purpose;  // "sign_in" or "account_deletion"
    std::string code;
};

class OutboxStore {
public:
    explicit OutboxStore(Database& db) : db_(db) {}

    void add(const OutboxEntry& entry);
    // Oldest first.
    std::vector<OutboxEntry> forEmail(const std::string& email);

private:
    Database& db_;
};

}  // namespace corvane::service
