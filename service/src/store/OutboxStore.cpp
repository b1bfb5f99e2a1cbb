#include "store/OutboxStore.h"

namespace corvane::service {

void OutboxStore::add(const OutboxEntry& e) {
    Sql(db_, "INSERT INTO outbox (at, email, purpose, code) VALUES (?, ?, ?, ?)")
        .bind(e.at)
        .bind(e.email)
        .bind(e.purpose)
        .bind(e.code)
        .run();
}

std::vector<OutboxEntry> OutboxStore::forEmail(const std::string& email) {
    Sql query(db_, "SELECT at, email, purpose, code FROM outbox WHERE email = ? ORDER BY id");
    query.bind(email).run();
    std::vector<OutboxEntry> entries;
    while (query.next()) {
        entries.push_back({query.integer(0), query.text(1), query.text(2), query.text(3)});
    }
    return entries;
}

}  // namespace corvane::service
