#pragma once
// Requests that reached a desk while it was offline, kept until the desk clears them.
#include <string>
#include <vector>

#include "store/database.h"

namespace corvane::service {

struct MissedRequest {
    qint64 at = 0;
    std::string controllerName;
    std::string controllerPublicId;
    bool unattended = false;
};

class MissedStore {
public:
    MissedStore(Database& db, int keepPerDevice) : db_(db), keepPerDevice_(keepPerDevice) {}

    // Keeps only the newest keepPerDevice entries of the device.
    void add(const std::string& deviceId, const MissedRequest& request);
    // Oldest first.
    std::vector<MissedRequest> of(const std::string& deviceId);
    void clear(const std::string& deviceId);

private:
    Database& db_;
    int keepPerDevice_;
};

}  // namespace corvane::service
