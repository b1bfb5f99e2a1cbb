#include "store/wol_store.h"

#include "store/json_text.h"

namespace corvane::service {

void WolStore::put(const std::string& deviceId, const WolTargetInput& target, qint64 at) {
    Sql(db_,
        "INSERT INTO wol_targets (device_id, macs, network, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(device_id) DO UPDATE SET macs = excluded.macs, network = excluded.network, "
        "updated_at = excluded.updated_at")
        .bind(deviceId)
        .bind(listToJsonText(target.macs))
        .bind(target.network)
        .bind(at)
        .run();
}

std::optional<WolTargetInput> WolStore::of(const std::string& deviceId) const {
    Sql query(db_, "SELECT macs, network FROM wol_targets WHERE device_id = ?");
    query.bind(deviceId).run();
    if (!query.next()) {
        return std::nullopt;
    }
    return WolTargetInput{listFromJsonText(query.text(0)), query.text(1)};
}

void WolStore::remove(const std::string& deviceId) {
    Sql(db_, "DELETE FROM wol_targets WHERE device_id = ?").bind(deviceId).run();
}

}  // namespace corvane::service
