#pragma once
// Small operator settings that outlive a restart (the current announcement).
#include <optional>
#include <string>

#include "store/database.h"

namespace corvane::service {

class SettingsStore {
public:
    explicit SettingsStore(Database& db) : db_(db) {}

    std::optional<std::string> get(const std::string& key);
    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);

private:
    Database& db_;
};

}  // namespace corvane::service
