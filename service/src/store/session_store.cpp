#include "store/session_store.h"

#include "store/json_text.h"

namespace corvane::service {

namespace {

#define SESSION_COLUMNS                                                                            \
    "id, request_id, controller_device_id, host_device_id, controller_public_id, host_public_id, " \
    "controller_name, host_name, capabilities, requested_capabilities, offered_capabilities, "     \
    "permission_epoch, unattended, state, created_at, expires_at, accepted_at, connected_at, "     \
    "authenticated_at, ended_at, reason, ended_by"

Session readSession(const Sql& row) {
    Session s;
    s.id = row.text(0);
    s.requestId = row.text(1);
    s.controllerDeviceId = row.text(2);
    s.hostDeviceId = row.text(3);
    s.controllerPublicId = row.text(4);
    s.hostPublicId = row.text(5);
    s.controllerName = row.text(6);
    s.hostName = row.text(7);
    s.capabilities = listFromJsonText(row.text(8));
    s.requestedCapabilities = listFromJsonText(row.text(9));
    s.offeredCapabilities = listFromJsonText(row.text(10));
    s.permissionEpoch = row.integer(11);
    s.unattended = row.integer(12) != 0;
    s.state = stateFromName(row.text(13)).value_or(SessionState::Ended);
    s.createdAt = row.integer(14);
    s.expiresAt = row.integer(15);
    s.acceptedAt = row.optionalInteger(16);
    s.connectedAt = row.optionalInteger(17);
    s.authenticatedAt = row.optionalInteger(18);
    s.endedAt = row.optionalInteger(19);
    s.reason = row.text(20);
    s.endedBy = row.text(21);
    return s;
}

std::vector<Session> readAll(Sql& query) {
    std::vector<Session> sessions;
    while (query.next()) {
        sessions.push_back(readSession(query));
    }
    return sessions;
}

}  // namespace

void SessionStore::insert(const Session& s) {
    Sql(db_, "INSERT INTO sessions (" SESSION_COLUMNS
             ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(s.id)
        .bind(s.requestId)
        .bind(s.controllerDeviceId)
        .bind(s.hostDeviceId)
        .bind(s.controllerPublicId)
        .bind(s.hostPublicId)
        .bind(s.controllerName)
        .bind(s.hostName)
        .bind(listToJsonText(s.capabilities))
        .bind(listToJsonText(s.requestedCapabilities))
        .bind(listToJsonText(s.offeredCapabilities))
        .bind(s.permissionEpoch)
        .bind(s.unattended)
        .bind(std::string(stateName(s.state)))
        .bind(s.createdAt)
        .bind(s.expiresAt)
        .bind(s.acceptedAt)
        .bind(s.connectedAt)
        .bind(s.authenticatedAt)
        .bind(s.endedAt)
        .bind(s.reason)
        .bind(s.endedBy)
        .run();
}

void SessionStore::update(const Session& s) {
    Sql(db_,
        "UPDATE sessions SET capabilities = ?, permission_epoch = ?, state = ?, accepted_at = ?, "
        "connected_at = ?, "
        "authenticated_at = ?, ended_at = ?, reason = ?, ended_by = ? WHERE id = ?")
        .bind(listToJsonText(s.capabilities))
        .bind(s.permissionEpoch)
        .bind(std::string(stateName(s.state)))
        .bind(s.acceptedAt)
        .bind(s.connectedAt)
        .bind(s.authenticatedAt)
        .bind(s.endedAt)
        .bind(s.reason)
        .bind(s.endedBy)
        .bind(s.id)
        .run();
}

std::optional<Session> SessionStore::byId(const std::string& id) {
    Sql query(db_, "SELECT " SESSION_COLUMNS " FROM sessions WHERE id = ?");
    if (!query.bind(id).run().next()) {
        return std::nullopt;
    }
    return readSession(query);
}

std::vector<Session> SessionStore::historyOf(const std::string& deviceId, int limit) {
    Sql query(db_, "SELECT " SESSION_COLUMNS
                   " FROM sessions WHERE controller_device_id = ? OR host_device_id = ? "
                   "ORDER BY created_at DESC, id LIMIT ?");
    query.bind(deviceId).bind(deviceId).bind(limit).run();
    return readAll(query);
}

std::vector<Session> SessionStore::live() {
    Sql query(db_, "SELECT " SESSION_COLUMNS
                   " FROM sessions WHERE state IN ('requested', 'accepted', 'connected')");
    query.run();
    return readAll(query);
}

}  // namespace corvane::service
