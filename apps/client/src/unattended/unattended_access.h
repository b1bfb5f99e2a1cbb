#pragma once
// What a desk client keeps of a session's unattended access on the host: the running sign-in or
// enrolment exchange. DeskClient routes to it (desk_client_unattended_host.cpp); the settings it
// uses are UnattendedSettings, the controller's side is UnattendedController.
#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <memory>
#include <optional>

#include "unattended/admission.h"
#include "unattended/auth_exchange.h"

namespace corvane {

struct EnrollCandidate {
    QString deviceId;
    QString publicId;
    QString name;
    QString publicKey;
    QString fingerprint() const;
};

struct UnattendedAccess {
    UnattendedAccess();

    // Host.
    std::optional<unattended::UnattendedDecision> decision;
    std::shared_ptr<unattended::HostAuthSession> hostAuth;
    QTimer authTimer;
    std::shared_ptr<unattended::HostAuthSession> enrollAuth;
    std::optional<EnrollCandidate> enrollCandidate;
    QTimer enrollTimer;
    QString enrollStatus;
    QHash<QString, QDateTime> authenticatedSent;
};

}  // namespace corvane
