#pragma once
// The controller's device a host is about to trust: what it proved and what the person compares
// (UnattendedHost enrols it).
#include <QString>

namespace corvane {

struct EnrollCandidate {
    QString deviceId;
    QString publicId;
    QString name;
    QString publicKey;
    QString fingerprint() const;
};

}  // namespace corvane
