#pragma once
// Registered desks.
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

namespace corvane::service {

struct DeviceRecord {
    std::string id;
    std::string publicId;
    std::string tokenHash;
    std::string name;
    std::string platform;
    std::vector<std::string> capabilities;
    bool unattended = false;
    std::optional<std::string> accountId;
    bool signedOut = false;
    bool blocked = false;
    bool visible = true;
    qint64 createdAt = 0;
    std::optional<qint64> lastSeen;
};

struct ClientInfo {
    std::string version;
    std::string os;
    std::string arch;
};

class DeviceStore {
public:
    explicit DeviceStore(Database& db) : db_(db) {}

    std::optional<DeviceRecord> byId(const std::string& id);
    std::optional<DeviceRecord> byPublicId(const std::string& publicId);
    std::vector<DeviceRecord> byAccount(const std::string& accountId);
    // False when the desk ID is taken already.
    bool insert(const DeviceRecord& device);
    void updateDetails(const std::string& id, const std::string& name, const std::string& platform,
                       const std::vector<std::string>& capabilities, bool unattended);
    void setTokenHash(const std::string& id, const std::string& tokenHash);
    void bindAccount(const std::string& id, const std::string& accountId);
    void setSignedOut(const std::string& id, bool signedOut);
    void setBlocked(const std::string& id, bool blocked);
    void setVisible(const std::string& id, bool visible);
    void setLastSeen(const std::string& id, qint64 at);
    void setClientInfo(const std::string& id, const ClientInfo& info);
    void remove(const std::string& id);

private:
    Database& db_;
};

}  // namespace corvane::service
