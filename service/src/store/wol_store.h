#pragma once
// The wake-on-LAN target each desk reported, one per desk.
#include <optional>
#include <string>

#include "store/database.h"
#include "wol/wol_target_input.h"

namespace corvane::service {

class WolStore {
public:
    explicit WolStore(Database& db) : db_(db) {}

    void put(const std::string& deviceId, const WolTargetInput& target, qint64 at);
    std::optional<WolTargetInput> of(const std::string& deviceId) const;
    void remove(const std::string& deviceId);

private:
    Database& db_;
};

}  // namespace corvane::service
