#include "store/settings_store.h"

namespace corvane::service {

std::optional<std::string> SettingsStore::get(const std::string& key) {
    Sql query(db_, "SELECT value FROM settings WHERE key = ?");
    if (!query.bind(key).run().next()) {
        return std::nullopt;
    }
    return query.text(0);
}

void SettingsStore::set(const std::string& key, const std::string& value) {
    Sql(db_,
        "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value")
        .bind(key)
        .bind(value)
        .run();
}

void SettingsStore::remove(const std::string& key) {
    Sql(db_, "DELETE FROM settings WHERE key = ?").bind(key).run();
}

}  // namespace corvane::service
