#pragma once
// The identity a service issued for one endpoint.
#include <QString>

namespace corvane {

struct IdentityRecord {
    QString deviceId;
    QString endpoint;
    QString token;
    bool operator==(const IdentityRecord&) const = default;
};

}  // namespace corvane
