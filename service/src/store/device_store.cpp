#include "store/device_store.h"

#include "store/json_text.h"

namespace corvane::service {

namespace {

constexpr const char* kColumns =
    "id, public_id, token_hash, name, platform, capabilities, unattended, account_id, signed_out, blocked, "
    "visible, created_at, last_seen";

DeviceRecord readDevice(const Sql& row) {
    DeviceRecord d;
    d.id = row.text(0);
    d.publicId = row.text(1);
    d.tokenHash = row.blob(2);
    d.name = row.text(3);
    d.platform = row.text(4);
    d.capabilities = listFromJsonText(row.text(5));
    d.unattended = row.integer(6) != 0;
    d.accountId = row.optionalText(7);
    d.signedOut = row.integer(8) != 0;
    d.blocked = row.integer(9) != 0;
    d.visible = row.integer(10) != 0;
    d.createdAt = row.integer(11);
    d.lastSeen = row.optionalInteger(12);
    return d;
}

}  // namespace

std::optional<DeviceRecord> DeviceStore::byId(const std::string& id) {
    static const std::string sql = std::string("SELECT ") + kColumns + " FROM devices WHERE id = ?";
    Sql query(db_, sql.c_str());
    if (!query.bind(id).run().next()) {
        return std::nullopt;
    }
    return readDevice(query);
}

std::optional<DeviceRecord> DeviceStore::byPublicId(const std::string& publicId) {
    static const std::string sql = std::string("SELECT ") + kColumns + " FROM devices WHERE public_id = ?";
    Sql query(db_, sql.c_str());
    if (!query.bind(publicId).run().next()) {
        return std::nullopt;
    }
    return readDevice(query);
}

std::vector<DeviceRecord> DeviceStore::byAccount(const std::string& accountId) {
    static const std::string sql =
        std::string("SELECT ") + kColumns + " FROM devices WHERE account_id = ? ORDER BY created_at";
    Sql query(db_, sql.c_str());
    query.bind(accountId).run();
    std::vector<DeviceRecord> devices;
    while (query.next()) {
        devices.push_back(readDevice(query));
    }
    return devices;
}

bool DeviceStore::insert(const DeviceRecord& d) {
    if (Sql taken(db_, "SELECT 1 FROM devices WHERE public_id = ?"); taken.bind(d.publicId).run().next()) {
        return false;
    }
    Sql(db_,
        "INSERT INTO devices (id, public_id, token_hash, name, platform, capabilities, unattended, "
        "account_id, "
        "signed_out, blocked, visible, created_at, last_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(d.id)
        .bind(d.publicId)
        .bindBlob(d.tokenHash)
        .bind(d.name)
        .bind(d.platform)
        .bind(listToJsonText(d.capabilities))
        .bind(d.unattended)
        .bind(d.accountId)
        .bind(d.signedOut)
        .bind(d.blocked)
        .bind(d.visible)
        .bind(d.createdAt)
        .bind(d.lastSeen)
        .run();
    return true;
}

void DeviceStore::updateDetails(const std::string& id, const std::string& name, const std::string& platform,
                                const std::vector<std::string>& capabilities, bool unattended) {
    Sql(db_, "UPDATE devices SET name = ?, platform = ?, capabilities = ?, unattended = ? WHERE id = ?")
        .bind(name)
        .bind(platform)
        .bind(listToJsonText(capabilities))
        .bind(unattended)
        .bind(id)
        .run();
}

void DeviceStore::setTokenHash(const std::string& id, const std::string& tokenHash) {
    Sql(db_, "UPDATE devices SET token_hash = ? WHERE id = ?").bindBlob(tokenHash).bind(id).run();
}

void DeviceStore::bindAccount(const std::string& id, const std::string& accountId) {
    Sql(db_, "UPDATE devices SET account_id = ?, signed_out = 0 WHERE id = ?").bind(accountId).bind(id).run();
}

void DeviceStore::setSignedOut(const std::string& id, bool signedOut) {
    Sql(db_, "UPDATE devices SET signed_out = ? WHERE id = ?").bind(signedOut).bind(id).run();
}

void DeviceStore::setBlocked(const std::string& id, bool blocked) {
    Sql(db_, "UPDATE devices SET blocked = ? WHERE id = ?").bind(blocked).bind(id).run();
}

void DeviceStore::setVisible(const std::string& id, bool visible) {
    Sql(db_, "UPDATE devices SET visible = ? WHERE id = ?").bind(visible).bind(id).run();
}

void DeviceStore::setLastSeen(const std::string& id, qint64 at) {
    Sql(db_, "UPDATE devices SET last_seen = ? WHERE id = ?").bind(at).bind(id).run();
}

void DeviceStore::setClientInfo(const std::string& id, const ClientInfo& info) {
    Sql(db_, "UPDATE devices SET client_version = ?, client_os = ?, client_arch = ? WHERE id = ?")
        .bind(info.version)
        .bind(info.os)
        .bind(info.arch)
        .bind(id)
        .run();
}

void DeviceStore::remove(const std::string& id) {
    Sql(db_, "DELETE FROM devices WHERE id = ?").bind(id).run();
}

}  // namespace corvane::service
