#include "store/missed_store.h"

namespace corvane::service {

void MissedStore::add(const std::string& deviceId, const MissedRequest& r) {
    Sql(db_,
        "INSERT INTO missed (device_id, at, controller_name, controller_public_id, unattended) VALUES (?, ?, "
        "?, ?, ?)")
        .bind(deviceId)
        .bind(r.at)
        .bind(r.controllerName)
        .bind(r.controllerPublicId)
        .bind(r.unattended)
        .run();
    Sql(db_,
        "DELETE FROM missed WHERE device_id = ? AND id NOT IN "
        "(SELECT id FROM missed WHERE device_id = ? ORDER BY id DESC LIMIT ?)")
        .bind(deviceId)
        .bind(deviceId)
        .bind(keepPerDevice_)
        .run();
}

std::vector<MissedRequest> MissedStore::of(const std::string& deviceId) {
    Sql query(db_,
              "SELECT at, controller_name, controller_public_id, unattended FROM missed WHERE device_id = ? "
              "ORDER BY id");
    query.bind(deviceId).run();
    std::vector<MissedRequest> list;
    while (query.next()) {
        list.push_back({query.integer(0), query.text(1), query.text(2), query.integer(3) != 0});
    }
    return list;
}

void MissedStore::clear(const std::string& deviceId) {
    Sql(db_, "DELETE FROM missed WHERE device_id = ?").bind(deviceId).run();
}

}  // namespace corvane::service
