#pragma once
// Every session, live and past: the source of the history desks read and of the live sessions a
// restarted service takes back.
#include <optional>
#include <string>
#include <vector>

#include "domain/session.h"
#include "store/database.h"

namespace corvane::service {

class SessionStore {
public:
    explicit SessionStore(Database& db) : db_(db) {}

    void insert(const Session& session);
    // Writes every changeable field of the session.
    void update(const Session& session);
    std::optional<Session> byId(const std::string& id);
    // The sessions the desk took part in, newest first.
    std::vector<Session> historyOf(const std::string& deviceId, int limit);
    std::vector<Session> live();

private:
    Database& db_;
};

}  // namespace corvane::service
